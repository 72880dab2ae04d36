// The frame's scene inputs and the scene draw: the passes in their fixed
// order, one effect frame from the light selection to the flush.
#include <fmt/core.h>

#include "save_preview/preview_encode.hpp"
#include "collision/box_trace.hpp"
#include "core/error_format.hpp"
#include "core/std_output.hpp"
#include "platform/shell.hpp"
#include "render/camera_portal/portal_views.hpp"
#include "render/lights.hpp"
#include "render/world_draw.hpp"
#include "render_fx/light_effect_draws.hpp"
#include "particles/particle_draw.hpp"
#include "viewer/frame.hpp"
#include "viewer/session_particles.hpp"
#include "viewer/walking_player.hpp"

namespace orr {

namespace {

// The first failed pass of a visit is reported once; the game goes on.
void report_draw_failure(ViewerState& s, const Result<void>& pass) {
    if (pass || s.session_world->draw_failure_reported) return;
    report_line(StdStream::Err, fmt::format("Drawing failed: {:#}\n", pass.error()));
    s.session_world->draw_failure_reported = true;
}

void pass_done(ViewerState& s, ScenePass pass) {
    if (s.hooks.on_scene_pass) s.hooks.on_scene_pass(pass, s);
}

// Emitters, weapons, NPCs and level controllers give the candidates, in this
// order; of the others none carries a light yet, so the hook's follow.
std::vector<DynamicLight> gather_light_candidates(ViewerState& s) {
    std::vector<DynamicLight> candidates = emitter_light_candidates(*s.session_world);
    if (s.hooks.light_candidates) s.hooks.light_candidates(candidates);
    return candidates;
}

}  // namespace

Vec4 liquid_fog_of(std::uint32_t contents) {
    switch (liquid_kind_of(contents)) {
        case LiquidKind::Lava: return {0.45f, 0.09f, 0.015f, 500.0f};
        case LiquidKind::Slime: return {0.16f, 0.22f, 0.065f, 800.0f};
        case LiquidKind::Water: return {0.055f, 0.16f, 0.19f, 1500.0f};
        case LiquidKind::Dry: break;
    }
    return Vec4(0.0f);
}

platform::Color frame_clear_colour(const FogState& fog) {
    if (fog.liquid_fog.w > 0.0f) return {fog.liquid_fog.r, fog.liquid_fog.g, fog.liquid_fog.b, 1.0f};
    if (fog.distance_fog.w > 0.0f) return {fog.distance_fog.r, fog.distance_fog.g, fog.distance_fog.b, 1.0f};
    return {32.0f / 255.0f, 38.0f / 255.0f, 51.0f / 255.0f, 1.0f};
}

void draw_scene(ViewerState& s) {
    platform::Gpu& gpu = s.shell->gpu();
    if (!s.session_world) {
        gpu.clear({0.0f, 0.0f, 0.0f, 1.0f});
        return;
    }
    SessionWorld& session = *s.session_world;
    RenderWorld& world = session.render;
    EffectFrame& effects = *session.effects;

    // Scene inputs: the camera, the liquid fog at the eye, the clear colour.
    const platform::Camera3d& camera = s.view_camera;
    const Vec3 eye = camera.position;
    const Vec3 view_direction = effect_view_direction(camera.target - camera.position);
    world.environment.fog.liquid_fog = liquid_fog_of(point_contents(world.collision, eye));
    const SkyFrameState sky = apply_sky_state(session.sky);
    if (sky.distance_fog) world.environment.fog.distance_fog = *sky.distance_fog;
    if (sky.sky_camera) world.sky_origin = sky.sky_camera;
    const FogState& fog = world.environment.fog;
    gpu.clear(frame_clear_colour(fog));
    // A paused frame shows the emitters as the last game step left them.
    refresh_map_emitters(session);
    const std::vector<DynamicLight> candidates = gather_light_candidates(s);
    // Without a player body in the frame (first person) neither body nor shadow is drawn.
    const bool show_player = player_shown(s);
    gpu.set_camera(camera);
    gpu.clear_depth();
    set_view_volume(gpu.view_projection());
    const float time = static_cast<float>(session.environment_clock);
    const std::span<const EntityTransform> transforms = s.entity_transforms;

    report_draw_failure(s, render_portal_views(gpu, world, camera, time, s.fullbright, transforms));
    pass_done(s, ScenePass::PortalViews);
    select_nearest_lights(candidates, eye, world.collision);
    pass_done(s, ScenePass::Lights);
    begin_scene_effects(effects, camera, time, fog, s.fullbright);
    pass_done(s, ScenePass::EffectFrame);
    world.dynamic_lights = !s.fullbright;
    report_draw_failure(s, draw_world(gpu, world, eye, time, s.fullbright, false, transforms));
    report_draw_failure(s, queue_world_translucency(effects, world, time, transforms));
    draw_map_particles(effects, session.emitters, eye, view_direction, fog);
    world.dynamic_lights = false;
    pass_done(s, ScenePass::World);
    if (show_player && !(s.stats.invisible > 0.0f))
        draw_blob_shadow(effects, world.effects.shadow, world.collision, s.spawn_point.position);
    pass_done(s, ScenePass::Shadow);
    // Water view, thrown weapons, the player's model, NPCs, level extras,
    // pickups, map entity models, world bodies, level art, held weapons, the
    // aim marker and the HUD markers join here with their subsystems.
    for (ScenePass pass : {ScenePass::Water, ScenePass::ThrownWeapons}) pass_done(s, pass);
    if (show_player) report_draw_failure(s, draw_player_character(s, gpu, eye));
    report_draw_failure(s, draw_visible_ropes(s, gpu));
    for (ScenePass pass : {ScenePass::Player, ScenePass::Npcs, ScenePass::LevelExtras, ScenePass::Pickups,
                           ScenePass::MapEntityModels, ScenePass::WorldBodies, ScenePass::LevelArt,
                           ScenePass::HeldWeapons, ScenePass::AimMarker, ScenePass::HudMarkers})
        pass_done(s, pass);
    draw_light_flares(effects, world.effects.flare, eye, view_direction);
    pass_done(s, ScenePass::LightGlows);
    Result<void> flushed = ok();
    flush_translucent_queue(effects, &flushed);
    report_draw_failure(s, flushed);
    pass_done(s, ScenePass::Translucency);
    // The first-person view model is drawn over a cleared depth buffer once the
    // player's body exists; in first person the depth is cleared for it now.
    if (!s.third_person && !s.free_flight && s.stats.sanity > 0.0f) {
        gpu.flush();
        gpu.clear_depth();
        pass_done(s, ScenePass::FirstPersonLayer);
    }
    if (s.saves_allowed) grab_frame_preview(gpu, s.preview_capture);
    pass_done(s, ScenePass::SavePreview);
    gpu.flush();
    gpu.set_camera(platform::Camera2d{});
    pass_done(s, ScenePass::Overlay2d);
}

}  // namespace orr
