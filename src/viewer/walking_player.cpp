#include "viewer/walking_player.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "character/character_powers.hpp"
#include "character/frame_update.hpp"
#include "character/vitals.hpp"
#include "core/rotation.hpp"
#include "follow_camera/follow_camera.hpp"
#include "interaction/speech.hpp"
#include "interaction/use_prompts.hpp"
#include "interaction/world_flags.hpp"
#include "interaction/world_queries.hpp"
#include "platform/shell.hpp"
#include "render/lights.hpp"
#include "skeletal/pose.hpp"
#include "story/story_runtime.hpp"
#include "traversal/saved_movement.hpp"
#include "traversal/spawn_points.hpp"
#include "rope/rope.hpp"
#include "viewer/frame.hpp"
#include "viewer/notices.hpp"

namespace orr {

namespace {

constexpr float PITCH_LIMIT = 1.5f;

bool held(const ViewerState& s, std::string_view name) {
    return action_pressed(s.input, s.preferences, s.shell->input(), name, ActionMode::Held);
}
bool pressed(const ViewerState& s, std::string_view name) {
    return action_pressed(s.input, s.preferences, s.shell->input(), name, ActionMode::Pressed);
}

Vec2 capped(Vec2 v) {
    const float l = length2(v);
    return l > 1.0f ? v / l : v;
}
Vec3 capped(Vec3 v) {
    const float l = length3(v);
    return l > 1.0f ? v / l : v;
}

Vec3 view_direction(float yaw, float pitch) {
    return Vec3(std::cos(pitch) * std::cos(yaw), std::cos(pitch) * std::sin(yaw), std::sin(pitch));
}

void play_sound(ViewerState& s, std::string_view path) { s.character_sounds.emplace_back(path); }

// What follows the body step: the spawn point follows her, the swim notice,
// liquid and breath, and hard landings.
void after_body_step(ViewerState& s, const Player& before) {
    Player& body = s.player;
    s.spawn_point.position = body.feet + Vec3(0.0f, 0.0f, EYE_HEIGHT);
    if (before.immersion.level < 2 && body.immersion.level >= 2) show_notice(s.hud, std::string(SWIMMING_NOTICE));
    const float liquid_damage = body.liquid_damage;
    body.liquid_damage = 0.0f;
    if (liquid_damage > 0.0f) drain_vital_by_difficulty(s.stats, liquid_damage);
    if (body.breath.hits != before.breath.hits) play_sound(s, CHOKE1_SOUND);
    const double limit = before.breath.shell ? 15.0 : 3.75;
    if (before.breath.submerged < limit && body.breath.submerged >= limit && body.immersion.level == 3 &&
        s.stats.alive())
        play_sound(s, CHOKE2_SOUND);
    if (liquid_damage > 0.0f && body.immersion.kind != before.immersion.kind)
        show_notice(s.hud, std::string(HARMFUL_LIQUID_NOTICE));
    if (body.landings != before.landings) {
        if (!s.fall_grace) {
            const float lost = apply_fall_damage(s.stats, body.landing_speed);
            if (lost > 0.0f) show_notice(s.hud, fmt::format(fmt::runtime(HARD_LANDING_NOTICE), lost));
        }
        s.fall_grace = false;
    }
}

// She left the level's volume: she dies where she is, and no exit is taken.
void catch_lost_player(ViewerState& s) {
    if (s.held || !is_outside_level(s.session_world->render.collision, s.player.feet)) return;
    drain_vital_by_difficulty(s.stats, 10000.0f);
    s.pending_level_change.reset();
    show_notice(s.hud, std::string(LOST_BEYOND_LEVEL_NOTICE));
}

}  // namespace

void clear_body_step(BodyStepState& step) { step = BodyStepState{}; }

bool is_outside_level(const CollisionWorld& world, Vec3 p) {
    const Bounds& b = world.bounds;
    return p.z < b.mins.z - 256.0f || p.x < b.mins.x - 512.0f || p.x > b.maxs.x + 512.0f ||
           p.y < b.mins.y - 512.0f || p.y > b.maxs.y + 512.0f;
}

UseTargetKind use_target_kind(const UseProbes& p) {
    if (p.world_busy) return p.story_idle ? UseTargetKind::None : UseTargetKind::Conversation;
    if (!p.story_idle) return UseTargetKind::Conversation;
    if (p.traversal_prompt) return UseTargetKind::RopeOrLedge;
    if (p.rope_in_reach) return UseTargetKind::Use;
    if (p.talk_target) return UseTargetKind::Talk;
    if (p.use_prompt) return UseTargetKind::Use;
    return UseTargetKind::NothingInReach;
}

UseTargetKind frame_use_target_kind(const ViewerState& s) {
    UseProbes probes;
    probes.story_idle = story::story_is_idle(s.story);
    if (!s.session_world) return use_target_kind(probes);
    const interaction::World& world = s.session_world->interaction;
    const CollisionWorld& collision = s.session_world->render.collision;
    const Vec3 eye = s.player.feet + Vec3(0.0f, 0.0f, EYE_HEIGHT);
    const Vec3 view = view_direction(s.view_yaw, s.view_pitch);
    probes.world_busy = interaction::world_is_busy(world);
    probes.traversal_prompt = traversal_prompt_text(s.player, collision).has_value();
    // No area with rope use points is built: nothing of that kind is in reach.
    if (!probes.world_busy) {
        // The story is not in the world's speech yet: it knows no dialogue.
        const interaction::SpeechStory idle;
        probes.talk_target = interaction::find_speech_target(world, collision, eye, view, idle).has_value();
        probes.use_prompt = interaction::current_use_prompt(world, collision, eye, view).has_value();
    }
    return use_target_kind(probes);
}

bool use_reaches_body(UseTargetKind kind) {
    return kind == UseTargetKind::RopeOrLedge || kind == UseTargetKind::NothingInReach;
}

void turn_view_from_controls(ViewerState& s, bool held_by_world) {
    if (!held_by_world) {
        const float dt = s.frame_time;
        const float sensitivity = s.preferences.pad_sensitivity;
        const Stick& right = s.input.right_stick;
        s.view_yaw -= 2.5f * sensitivity * right.x * dt;
        s.view_pitch += 2.0f * sensitivity * (s.preferences.invert_pad ? right.y : -right.y) * dt;
        if (held(s, "Left")) s.view_yaw += 1.3f * dt;
        if (held(s, "Right")) s.view_yaw -= 1.3f * dt;
        if (held(s, "Up")) s.view_pitch += dt;
        if (held(s, "Down")) s.view_pitch -= dt;
    }
    s.view_pitch = std::min(std::max(s.view_pitch, -PITCH_LIMIT), PITCH_LIMIT);
}

FrameControls controls_from(const ControlKeys& keys, Vec2 stick, float yaw, float pitch, bool always_run,
                            bool interact_press) {
    const float forward = (keys.forward ? 1.0f : 0.0f) - (keys.back ? 1.0f : 0.0f) + stick.y;
    const float side = (keys.right ? 1.0f : 0.0f) - (keys.left ? 1.0f : 0.0f) + stick.x;
    const Vec2 ahead(std::cos(yaw), std::sin(yaw));
    const Vec2 right(std::sin(yaw), -std::cos(yaw));
    FrameControls c;
    c.move.wish = capped(ahead * forward + right * side);
    c.move.swim = capped(view_direction(yaw, pitch) * forward + Vec3(right, 0.0f) * side);
    c.move.rise = keys.rise == keys.dive ? 0.0f : (keys.rise ? 1.0f : -1.0f);
    c.move.jump = keys.jump_pressed;
    c.move.run = keys.run != always_run;
    c.use = interact_press;
    c.move.rope_edge = interact_press;
    return c;
}

FrameControls read_frame_controls(const ViewerState& s, bool interact_press) {
    ControlKeys keys;
    keys.forward = held(s, "W");
    keys.back = held(s, "S");
    keys.left = held(s, "A");
    keys.right = held(s, "D");
    keys.rise = held(s, "Space");
    keys.dive = held(s, "Ctrl");
    keys.jump_pressed = pressed(s, "Space") && !s.ui_holds_input;
    keys.run = held(s, "Shift");
    return controls_from(keys, Vec2(s.input.left_stick.x, s.input.left_stick.y), s.view_yaw, s.view_pitch,
                         s.preferences.always_run, interact_press);
}

std::uint32_t step_body_ticks(BodyStepState& step, float frame_time, Player& body, const CollisionWorld& world,
                              const FrameControls& controls) {
    step.jump = step.jump || controls.move.jump;
    step.use = step.use || controls.use;
    if (frame_time > 0.0f && std::isfinite(frame_time)) step.accumulator += frame_time;
    std::uint32_t ran = 0;
    while (step.accumulator >= TICK) {
        step.accumulator -= TICK;
        MoveInput input = controls.move;
        input.jump = step.jump;
        input.rope_edge = step.use;
        step.jump = step.use = false;
        step_player_body(body, world, input);
        ++step.ticks;
        ++ran;
    }
    return ran;
}

Result<void> spawn_walking_player(ViewerState& s) {
    const CollisionWorld& world = s.session_world->render.collision;
    std::optional<Player> body = spawn_player_motion_at(world, s.spawn_point.position);
    s.free_flight = s.options.fly || !body;
    s.player = body ? *body : fresh_player_body(s.spawn_point.position - Vec3(0.0f, 0.0f, EYE_HEIGHT));
    Result<PlayerModel> model = load_player_model(s.pack, s.shell->gpu(), false);
    if (!model) return std::move(model).error().context(std::string(LOADING_ZUROD_CONTEXT));
    s.player_model.emplace(std::move(*model));
    reset_player_state(*s.player_model, s.player, s.spawn_point.yaw);
    s.body_step = BodyStepState{};
    s.follow_camera = FollowCamera{};
    reset_visible_ropes(s);
    s.fall_grace = true;
    return ok();
}

void replace_walking_player(ViewerState& s) {
    if (s.player_model) reset_player_state(*s.player_model, s.player, s.view_yaw);
    s.body_step = BodyStepState{};
    s.follow_camera = FollowCamera{};
    s.fall_grace = true;
    reset_visible_ropes(s);
}

void reset_visible_ropes(ViewerState& s) {
    s.ropes.clear();
    s.rope_meshes.clear();
    if (!s.session_world) return;
    s.ropes = ropes_of_world(s.session_world->render.collision);
    for (const Rope& rope : s.ropes) s.rope_meshes.push_back(RopeMesh{rope.id, {}, {}, {}, Vec3(0.0f), Vec3(0.0f)});
}

void update_visible_ropes(ViewerState& s) {
    if (!s.session_world) return;
    std::vector<RopeHold> holds;
    if (s.player.rope) {
        // Held at the hands' height; drawn through her hands when her model has them.
        const Vec3 hand = s.player.feet + Vec3(0.0f, 0.0f, ROPE_HANDS_ABOVE_FEET);
        Vec3 drawn = hand;
        if (s.player_model) {
            const PlayerModel& model = *s.player_model;
            const std::vector<Transform> pose = compute_bone_pose(model.skeleton, model.view_model.pose);
            const Quat yaw = yaw_rotation(model.facing);
            const auto left = bone_midpoint_world(model, pose, s.player.feet, yaw, "Bip01 L Finger1", "Bip01 L Finger2");
            const auto right = bone_midpoint_world(model, pose, s.player.feet, yaw, "Bip01 R Finger1", "Bip01 R Finger2");
            if (left && right) drawn = (*left + *right) * 0.5f;
        }
        holds.push_back(RopeHold{s.player.rope->id, hand, drawn});
    }
    std::vector<RopeMeshLink> links;
    for (const Rope& rope : s.ropes) links.push_back(RopeMeshLink{rope.id, Vec3(0.0f), QUAT_IDENTITY});
    update_rope(s.ropes, s.frame_time, holds, links, s.rope_meshes, s.session_world->render.collision);
}

Result<void> draw_visible_ropes(ViewerState& s, platform::Gpu& gpu) {
    for (const RopeMesh& mesh : s.rope_meshes) {
        if (mesh.indices.empty()) continue;
        TRY(gpu.draw_vertices(mesh.vertices, mesh.indices, platform::DrawState{}));
    }
    return ok();
}

void run_walking_player(ViewerState& s) {
    const bool walking = s.session_world && s.player_model && !s.level_switch_pending && !s.level_picker_open &&
                         !s.paused && !s.inventory_open && !s.console.open && s.focused && s.stats.alive() &&
                         !s.free_flight;
    if (!walking) {
        clear_body_step(s.body_step);
        return;
    }
    turn_view_from_controls(s, false);
    const bool interact = s.focused && !s.console.open && pressed(s, "E");
    const Player before = s.player;
    if (s.player.grounded) s.fall_grace = false;
    const FrameControls controls = read_frame_controls(s, interact && use_reaches_body(frame_use_target_kind(s)));
    step_body_ticks(s.body_step, s.raw_frame_time, s.player, s.session_world->render.collision, controls);
    s.run_held = controls.move.run;
    after_body_step(s, before);
    catch_lost_player(s);
}

void update_player_character(ViewerState& s) {
    if (!s.player_model || !s.session_world) return;
    CharacterFrameInput input;
    input.dt = s.frame_time;
    input.run = s.run_held;
    input.weapon.aim = view_direction(s.view_yaw, s.view_pitch);
    input.weapon.first_person = !s.third_person;
    update_character_frame(*s.player_model, input, s.player, s.session_world->render.collision, &s.stats);
    for (CharacterEvent& event : drain_character_events(*s.player_model)) s.character_events.push_back(std::move(event));
}

platform::Camera3d frame_camera(ViewerState& s) {
    if (s.free_flight || !s.player_model || !s.session_world || !s.third_person)
        return scene_camera(s.spawn_point, s.view_yaw, s.view_pitch);
    const CameraPlacement placement =
        update_follow_camera(s.follow_camera, s.session_world->render.collision, s.player.feet,
                             view_direction(s.view_yaw, s.view_pitch), FOLLOW_DISTANCE, s.frame_time);
    platform::Camera3d camera = scene_camera(s.spawn_point, s.view_yaw, s.view_pitch);
    camera.position = placement.position;
    camera.target = placement.target;
    if (length3(camera.target - camera.position) < 1e-3f)
        camera.target = camera.position + view_direction(s.view_yaw, s.view_pitch);
    return camera;
}

bool player_shown(const ViewerState& s) {
    return s.player_model && s.session_world && s.third_person && !s.free_flight;
}

Result<void> draw_player_character(ViewerState& s, platform::Gpu& gpu, Vec3 eye) {
    if (!player_shown(s)) return ok();
    PlayerModel& model = *s.player_model;
    apply_fog_uniforms(gpu, s.session_world->render.environment.fog, model.pipeline->material, eye);
    TRY(draw_character_powers(gpu, model, s.player.feet, s.fullbright, s.stats.invisible > 0.0f));
    // The props her performance holds, at her drawn pose and place.
    const std::vector<Transform> pose = compute_bone_pose(model.skeleton, model.view_model.pose);
    const Vec3 position = s.player.feet + Vec3(0.0f, 0.0f, model.animator.offset);
    draw_acting_attachments(*s.session_world->effects, model.acting, model.skeleton, pose,
                            Transform{yaw_rotation(model.facing), position}, model.scale);
    return ok();
}

}  // namespace orr
