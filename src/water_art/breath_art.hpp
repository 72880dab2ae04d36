// The swimmer's art: the shell worn on Zurod's back while she carries it and
// stands at least waist-deep in water or slime, and the warning that her air
// runs out once her head has been under for 3.75 seconds (15 with the shell).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "animation_events/animation_events.hpp"
#include "core/error.hpp"
#include "core/math.hpp"
#include "environment/fog_state.hpp"
#include "particles/particle_draw.hpp"
#include "particles/particles.hpp"
#include "render_fx/translucency.hpp"
#include "traversal/player_body.hpp"
#include "weapons/prop_pose/prop_model.hpp"

namespace orr {

struct AssetPack;

inline constexpr std::string_view BREATH_SHELL_MODEL = "mock_shell_zurod";
inline constexpr std::string_view BREATH_SHELL_ANIMATION = "shell_zurod";
inline constexpr std::string_view BREATH_SHELL_SKIN = "turtleshell";
inline constexpr std::string_view BREATH_MODEL = "fx_zurodbreath";
inline constexpr std::string_view BREATH_DEFINITION = "models/fx_zurodbreath.tik";
inline constexpr std::string_view BREATH_WARNING_CLIP = "bubble_on";
inline constexpr double BREATH_WARNING_SECONDS = 3.75;
inline constexpr double SHELL_BREATH_WARNING_SECONDS = 15.0;

// One tag of the character model: its name and its transform.
struct ModelTag {
    std::string name;
    Transform transform;
};

struct BreathTiming {
    float clip_length = 0.0f;
    float frame_time = 0.0f;
};

struct BreathArt {
    PropModel shell;
    ParticleSystem bubbles;
    bool warning = false;
    float warning_time = 0.0f;
    AnimationEvents events;
    std::size_t back_tag = 0;
    std::size_t mouth_tag = 0;
    FogState fog_view;
    Vec3 eye{0.0f};
    float clip_length = 0.0f;
    float frame_time = 0.0f;
    bool shell_visible = false;
};

// The warning clip's header (a TAN model): its total time and time per frame.
Result<BreathTiming> check_breath_timer(std::span<const std::uint8_t> bytes);
Result<std::size_t> find_tag_index(std::span<const ModelTag> tags, std::string_view name);
// The tag posed with the character: the rotations composed, its position
// scaled, turned and moved. The index lies inside the list.
Transform tag_world_transform(const Transform& pose, std::span<const ModelTag> tags, std::size_t index, float scale);

Result<BreathArt> load_breath_art(AssetPack& pack, platform::Gpu& gpu, const MaterialTable& materials,
                                  ParticleGraphics& graphics, std::span<const ModelTag> tags);
void update_breath_art(BreathArt& art, const Player& player);
void set_water_view(BreathArt& art, const FogState& fog, Vec3 eye);
// Draws the shell (when worn) at the back tag through the effect stages, and
// the bubbles (while warning) at the mouth on the warning's clock.
void draw_breath_art(EffectFrame& frame, BreathArt& art, std::span<const ModelTag> tags, const Transform& pose,
                     float scale, float time, bool flag);

}  // namespace orr
