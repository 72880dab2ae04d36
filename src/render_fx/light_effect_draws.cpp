#include "render_fx/light_effect_draws.hpp"

namespace orr {

namespace {

EffectMeshData effect_mesh(EffectMesh mesh, const EffectTexture& texture) {
    return EffectMeshData{std::move(mesh.vertices), std::move(mesh.indices), texture};
}

}  // namespace

void draw_light_flares(EffectFrame& frame, const EffectTexture& flare_texture, Vec3 eye, Vec3 view_direction) {
    if (!flare_texture) return;
    for (EffectMesh& mesh : light_flare_meshes(frame_lights(), eye, view_direction))
        queue_model_translucency(frame, effect_mesh(std::move(mesh), flare_texture), EffectBlend{BlendMode::Add});
}

void draw_blob_shadow(EffectFrame& frame, const EffectTexture& shadow_texture, const PointTracer& trace,
                      Vec3 position) {
    if (!shadow_texture) return;
    auto mesh = blob_shadow_mesh(trace, position);
    if (!mesh) return;
    queue_model_translucency(frame, effect_mesh(std::move(*mesh), shadow_texture), EffectBlend{BlendMode::Alpha});
}

void draw_blob_shadow(EffectFrame& frame, const EffectTexture& shadow_texture, const CollisionWorld& world,
                      Vec3 position) {
    draw_blob_shadow(frame, shadow_texture, collision_point_tracer(world), position);
}

}  // namespace orr
