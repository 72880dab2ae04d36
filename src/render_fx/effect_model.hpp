// Drawing a model mesh through the effect stages registered for its texture:
// one item per stage with the stage's texture frame, coordinates and vertex
// alpha for the moment, drawn at once when opaque or queued as one batch of
// layers when translucent. Outside an effect frame the mesh is drawn plainly.
#pragma once

#include <functional>

#include "render/draw_stages.hpp"
#include "render_fx/translucency.hpp"
#include "weapons/prop_pose/prop_model.hpp"

namespace orr {

// A stage's texture coordinates of one vertex: its vectors, else the
// environment mapping, else the vertex's own; then its transforms in order.
Vec2 effect_stage_texcoords(const MaterialStage& stage, Vec2 uv, Vec3 position, Vec3 normal, Vec3 eye, float time);

// The stage's texture frame at a time (0 before 0 and without frames).
std::size_t effect_texture_frame(float frame_rate, std::size_t frames, float time);

// How a multiplicative layer fades toward its neutral colour with the opacity.
float effect_layer_fade(const MaterialStage& stage, float opacity);

// With `own_clock` false the frame's clock is used and `time` is ignored.
void draw_effect_model(EffectFrame& frame, const EffectMeshData& mesh, bool own_clock, float time, float opacity);
// With the frame's clock and the current entity opacity.
void draw_effect_model_with_opacity(EffectFrame& frame, const EffectMeshData& mesh);
// A power's aura: its own stage and texture, vertex deformations, the eye it
// is mapped from and the power's remaining seconds.
struct PowerAura {
    MaterialStage stage;
    EffectTexture texture;
    std::vector<MaterialDeform> deforms;
    Vec3 eye{0.0f};
    float remaining = 0.0f;
};
struct PowerAuraState {
    float elapsed = 0.0f;
    std::uint8_t flag = 0;  // 2 or odd: no aura
};
// Fades in over 0.4 s after 7 s and out over the last 0.4 s.
float power_aura_strength(float elapsed, float remaining);
void queue_power_aura(EffectFrame& frame, const PowerAura& aura, const EffectMeshData& mesh, PowerAuraState state);

// A texture laid once more over an already drawn mesh (0 < alpha < 1, frame open).
void queue_overlay_layer(EffectFrame& frame, const EffectMeshData& mesh, const EffectTexture& texture, float alpha);

// An apparition that fades out: a vertex-animated model drawn only through
// its layers (stages with one texture each), and when its fade begins.
struct ModelLayer {
    MaterialStage stage;
    EffectTexture texture;
};
struct FadingLayeredModel {
    PropModel model;
    std::vector<ModelLayer> layers;
    float start = 0.0f;
};
// Drawn from time 0 up to (not including) this.
inline constexpr float FADING_MODEL_END = 12.5f;
// 1 until the start, then eased down to 0 over 10 seconds.
float fading_model_fade(float time, float start);
// Poses the model at the time (held at its last frame) at the placement and
// queues per mesh one batch of its layers, faded; without an open frame it
// draws nothing. Then the model's emitters are evaluated at the time: their
// owner passes their update, as the particles live above the effects.
void draw_fading_layered_model(EffectFrame& frame, FadingLayeredModel& model, float time, Vec3 eye,
                               const Transform& placement, const std::function<void(float)>& update_emitters);

}  // namespace orr
