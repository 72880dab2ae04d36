// Performances a character plays over its movement: talking gestures during
// dialogue, a pain reaction and idle performances when left standing. The
// state holds the performance clips and the props they attach, which clip
// runs and for how long, the idle timer and the clip events since they were
// last taken; the pose blend and the props' drawing read it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "animation_events/animation_events.hpp"
#include "core/error.hpp"
#include "core/math.hpp"
#include "materials/material.hpp"
#include "render/render_world.hpp"
#include "render_fx/translucency.hpp"
#include "skeletal/skeletal.hpp"

namespace orr {

struct AssetPack;
namespace platform {
class Gpu;
}

inline constexpr std::string_view ACTING_PAIN_CLIP = "pain_front";
inline constexpr std::string_view ACTING_READY_CLIP = "ready_2_base01";
inline constexpr std::string_view ACTING_IDLE_CLIP = "idle_base_01";
inline constexpr std::string_view ACTING_MODEL = "models/zurod.tik";
inline constexpr float READY_IDLE_SECONDS = 25.0f;
inline constexpr float WEAPON_IDLE_SECONDS = 40.0f;
inline constexpr float ACTING_FADE_SECONDS = 0.15f;
// Idle performance indexes run 0..10 (10: nothing in hand).
inline constexpr std::uint64_t IDLE_PERFORMANCES = 11;

// A prop an idle performance attaches: its vertex frames and one texture per
// surface (empty without a texture loader).
struct ActingProp {
    DecorationModel model;
    std::vector<EffectTexture> textures;
};

// A clip event produced while a performance ran, with its time in the clip.
struct ActingEvent {
    std::string clip;
    float time = 0.0f;
    AnimationEvent event;
};

struct ActingState {
    std::map<std::string, SkeletalAnimation, std::less<>> clips;
    std::map<std::string, ActingProp, std::less<>> attachments;  // by model name
    AnimationEvents event_table;
    std::optional<std::string> current;
    float time = 0.0f;
    std::optional<std::string> requested_gesture;
    bool hurt = false;
    float idle_time = 0.0f;
    std::uint64_t idle_rotation = 0;
    std::uint64_t weapon_key = 0;
    std::vector<ActingEvent> queued_events;
    // The owner's last seen Sanity, from which it raises its pain requests.
    std::optional<float> remembered_sanity;
};

struct ActingInputs {
    bool full_body = false;
    bool may_act = false;
    bool interrupted = false;
    std::uint64_t weapon = 0;
};

// The clip is sampled at `time` with `weight`; the idle base loops.
struct ActingBlend {
    std::string clip;
    float time = 0.0f;
    float weight = 0.0f;
    bool loop = false;
};

// The saved performance: the running gesture, the idle rotation counter, the
// idle performance index and the idle time.
struct CurrentGesture {
    std::string clip;
    float time = 0.0f;
    bool operator==(const CurrentGesture&) const = default;
};
struct ActingSave {
    std::optional<CurrentGesture> current;
    std::uint64_t cycle = 0;
    std::uint64_t weapon = 0;
    float idle = 0.0f;
    bool operator==(const ActingSave&) const = default;
};

// Makes the GPU texture of one prop surface; the loader decides which image
// the surface's skin names.
using PropTextureLoader =
    std::function<Result<EffectTexture>(const DecorationModel& model, const DecorationSurface& surface)>;
// Skins resolved through the pack's materials: in the prop's folder first,
// then by the bare name. The loader refers to all three while it is used.
PropTextureLoader gpu_prop_texture_loader(AssetPack& pack, platform::Gpu& gpu, const MaterialTable& materials);

bool is_acting_clip(std::string_view name);
std::string_view weapon_idle_prefix(std::uint64_t weapon);
float clip_length(const SkeletalAnimation& clip);

// The performance clips of the definition's animation list, the props its
// clip events attach (each on a bone of the skeleton) and its event table.
// A null loader leaves the props untextured.
Result<ActingState> load_acting(AssetPack& pack, const SkeletalDefinition& definition, const Skeleton& skeleton,
                                const PropTextureLoader& textures);

void start_acting_clip(ActingState& acting, std::string_view name);
void step_acting(ActingState& acting, float dt, const ActingInputs& inputs);
// A 0.15 s fade in and out over the clip's length.
float acting_clip_weight(float time, float length);
std::optional<ActingBlend> acting_blend(const ActingState& acting, bool full_body);
// Blends the running performance into the local bone pose: every bone when
// full_body, else the bones whose mask entry is set.
void blend_acting_pose(const ActingState& acting, std::vector<Transform>& pose, const std::vector<bool>& mask,
                       bool full_body);

// The props of the running clip at its time: the tag's bone, the prop and its
// pose moment and scale. Tags the skeleton lacks and props not loaded are
// left out.
struct ActingAttachmentDraw {
    std::uint32_t bone = 0;
    const ActingProp* prop = nullptr;
    float time = 0.0f;
    float scale = 1.0f;
};
std::vector<ActingAttachmentDraw> active_acting_attachments(const ActingState& acting, const Skeleton& skeleton);
// Each prop vertex-posed at its tag (bones in model space, then the actor's
// transform and uniform scale) and drawn through the effect frame.
void draw_acting_attachments(EffectFrame& frame, const ActingState& acting, const Skeleton& skeleton,
                             std::span<const Transform> posed_bones, const Transform& actor, float actor_scale);

// Restores the saved gesture and idle performance; checks everything first
// and leaves the state unchanged on failure.
Result<void> load_saved_gesture(ActingState& acting, const ActingSave& saved);
ActingSave capture_acting(const ActingState& acting);

}  // namespace orr
