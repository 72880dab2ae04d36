// 3D views for the automated checks that do not depend on the game camera: a
// portrait view of a point, a fixed-camera render of a scene, screen captures
// taken after the translucency queue is drawn, and the probe that proves the
// player character shows.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/types.hpp"
#include "render_fx/translucency.hpp"

namespace orr {

inline constexpr float PORTRAIT_FIELD_OF_VIEW = 0.8726646f;
inline constexpr float FIXED_CAMERA_FIELD_OF_VIEW = 1.3089969f;
// The probe passes when more pixels than this change.
inline constexpr std::uint64_t ZUROD_PROBE_MIN_PIXELS = 200;

// The camera `begin_portrait_view` sets for a point and a size.
platform::Camera3d portrait_camera(Vec3 point, float size);
// Clears to opaque black, looks at the point from its front right above and
// opens a fullbright frame without fog or camera matrix (clock 0).
platform::Camera3d begin_portrait_view(EffectFrame& frame, Vec3 point, float size);

// Flushes an open frame first, then reads the screen.
Result<platform::Image> capture_effect_frame(EffectFrame& frame);

struct FixedCameraSpec {
    Vec3 position{0.0f};
    Vec3 target{1.0f, 0.0f, 0.0f};
    Vec3 up{0.0f, 0.0f, 1.0f};
};
platform::Camera3d fixed_scene_camera(const FixedCameraSpec& spec);
// The whole scene from the given camera: portal views, the opaque world, the
// world's translucent pass with depth writes off, then the queue. The error
// is the first failed draw; the default camera is back either way.
Result<void> render_fixed_camera_scene(EffectFrame& frame, RenderWorld& world, const FixedCameraSpec& spec,
                                       std::span<const EntityTransform> transforms = {});

// A unit quad at height z with the colour as bytes and the texture.
EffectMeshData make_quad_mesh(EffectTexture texture, float z, Vec4 colour);

using NamedTextures = std::map<std::string, EffectTexture, std::less<>>;
// A textured quad with the corners in the order given, faded by alpha, on
// the frame's clock; nothing for a name the map lacks.
void draw_named_texture_quad(EffectFrame& frame, const NamedTextures& textures, std::string_view name, Vec3 a, Vec3 b,
                             Vec3 c, Vec3 d, float alpha);

// Pixels whose red, green or blue differ (alpha ignored), over the area both share.
std::uint64_t count_changed_pixels(const platform::Image& before, const platform::Image& after);

// What the probe needs of the player character, whose drawing lives with it.
class ZurodProbeSubject {
public:
    virtual ~ZurodProbeSubject() = default;
    virtual void reset_player_state() {}
    // The player's feet after the reset.
    virtual Vec3 player_position() const { return Vec3(0.0f); }
    // The character's view: its water view, fog, weapon meshes and eye.
    virtual void set_character_view(EffectFrame&, const FogState&, Vec3) {}
    virtual Result<void> draw_character_powers(EffectFrame&) { return {}; }
};

struct GameplayZurodProbe {
    std::string label;
    bool print = false;
    platform::Image baseline;
    std::uint64_t changed_pixels = 0;
};

// The verdict on a counted probe: "PASS ..." when asked, else the error.
Result<void> judge_gameplay_zurod(const GameplayZurodProbe& probe);
// Draws the character at the origin in a portrait view over a captured
// baseline and counts what changed.
Result<void> probe_gameplay_zurod(EffectFrame& frame, GameplayZurodProbe& probe, ZurodProbeSubject& subject);

}  // namespace orr
