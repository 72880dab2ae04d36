#include "character/frame_update.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "character/clip_alias.hpp"
#include "character/vitals.hpp"
#include "core/rotation.hpp"
#include "skeletal/pose.hpp"

namespace orr {

namespace {

constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;
constexpr float PI = std::numbers::pi_v<float>;
constexpr std::uint8_t ICE_WAND_TOY = 4, DICE_TOY = 6, EYE_STAFF_TOY = 7, BLUNDERBUSS_TOY = 8;


float wrap_angle(float a) {
    float r = std::fmod(a, TWO_PI);
    if (r < 0.0f) r += TWO_PI;
    return r >= TWO_PI ? 0.0f : r;
}

bool timed_action_holds(const WeaponState& weapons) {
    return weapons.timed && weapons.timed->seconds >= 0.65f && weapons.timed->seconds < 7.5f;
}

std::vector<bool> power_joint_mask(const PlayerModel& model) {
    std::vector<bool> mask = model.upper_body;
    for (std::size_t i = 0; i < model.skeleton.bones.size() && i < mask.size(); ++i) {
        if (model.skeleton.bones[i].name == "tag_03") {
            mask[i] = true;
            break;
        }
    }
    return mask;
}

void place_anchors(PlayerModel& model, Vec3 feet, bool with_offset) {
    const std::uint32_t tags[] = {model.tag_weapon, model.tag_ball_linked, model.tag_ball_free};
    for (std::size_t i = 0; i < 3; ++i) model.anchors[i] = tag_world_transform(model, tags[i], feet, with_offset);
}

bool is_own_landing_sound(const std::string& text) {
    return text.ends_with("/jump.wav") || text.ends_with("/small_land.wav");
}

}  // namespace

// The clip events and sound aliases name the same clips by one table.
std::string_view event_clip_name(std::string_view clip) { return player_clip_alias(clip); }

Quat yaw_rotation(float facing) { return quat_xyzw(0.0f, 0.0f, std::sin(facing / 2.0f), std::cos(facing / 2.0f)); }

Transform tag_world_transform(const PlayerModel& model, std::uint32_t bone, Vec3 feet, bool with_offset) {
    const std::vector<Transform> posed = compute_bone_pose(model.skeleton, model.view_model.pose);
    const Quat yaw = yaw_rotation(model.facing);
    if (bone >= posed.size()) return Transform{yaw, feet};
    Vec3 position = rotate_vector(yaw, posed[bone].translation * model.scale) + feet;
    if (with_offset) position.z += model.animator.offset;
    return Transform{quat_product(yaw, posed[bone].rotation), position};
}

std::optional<Vec3> bone_midpoint_world(const PlayerModel& model, const std::vector<Transform>& pose, Vec3 position,
                                        const Quat& rotation, std::string_view first, std::string_view second) {
    std::optional<std::size_t> a, b;
    for (std::size_t i = 0; i < model.skeleton.bones.size(); ++i) {
        if (!a && model.skeleton.bones[i].name == first) a = i;
        if (!b && model.skeleton.bones[i].name == second) b = i;
    }
    if (!a || !b || *a >= pose.size() || *b >= pose.size()) return std::nullopt;
    const Vec3 mid = (pose[*a].translation + pose[*b].translation) * 0.5f;
    return rotate_vector(rotation, mid * model.scale) + position + Vec3(0.0f, 0.0f, model.animator.offset);
}

Transform look_rotation(Vec3 eye, Vec3 direction) {
    const Vec3 forward = normalized(direction).value_or(Vec3(1.0f, 0.0f, 0.0f));
    Vec3 left = cross3(Vec3(0.0f, 0.0f, 1.0f), forward);
    left = normalized(left).value_or(Vec3(0.0f, 1.0f, 0.0f));
    const Vec3 up = cross3(forward, left);
    // The rotation whose columns are forward, left and up, as a quaternion.
    const float m00 = forward.x, m11 = left.y, m22 = up.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = quat_xyzw((left.z - up.y) / s, (up.x - forward.z) / s, (forward.y - left.x) / s, 0.25f * s);
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = quat_xyzw(0.25f * s, (left.x + forward.y) / s, (up.x + forward.z) / s, (left.z - up.y) / s);
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = quat_xyzw((left.x + forward.y) / s, 0.25f * s, (up.y + left.z) / s, (up.x - forward.z) / s);
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = quat_xyzw((up.x + forward.z) / s, (up.y + left.z) / s, 0.25f * s, (forward.y - left.x) / s);
    }
    return Transform{normalize_rotation(quat_xyzw(q.x, q.y, q.z, q.w)), eye};
}

void apply_player_frame_state(PlayerModel& model, const Stats& stats) {
    model.weapons.rage = stats.powers.rage > 0.0f;
    model.weapons.stats_flag = stats.god;

    if (model.acting.remembered_sanity && stats.sanity > 0.0f && stats.sanity < *model.acting.remembered_sanity)
        model.acting.hurt = true;
    model.acting.remembered_sanity = stats.sanity;

    std::optional<Form> wanted;
    if (stats.sanity > 0.0f) {
        if (stats.powers.rage > 0.0f) {
            wanted = Form::Rage;
        } else if (stats.powers.tea > 0.0f) {
            wanted = Form::Tea;
        }
    }
    PowerPose& power = model.power_pose;
    if (wanted != power.form || !power.initialized) {
        const bool replay = power.initialized && wanted.has_value();
        power.pose.clear();
        power.weight = 0.0f;
        power.age = replay ? 0.0f : POWER_AGE_LIMIT;
        power.performing = replay;
        power.initialized = true;
        power.form = wanted;
    }

    if (stats.selected < 10 && stats.owned[stats.selected] != 0) return;
    model.view_model.selected = NO_TOY;
    model.view_model.playing.reset();
    update_view_model_pose(model.view_model, model.animator.pose);
}

void reset_player_state(PlayerModel& model, const Player& player, float facing) {
    model.power_pose.performing = false;
    model.foot_offsets = FootOffsets{};
    reset_staged_gesture(model.acting);
    model.facing = facing;
    reset_animator(model.animator, player);
    update_view_model_pose(model.view_model, model.animator.pose);
    reset_weapon_state(model.weapons);
    model.viewmodel = ViewModelBob{};
}

void start_character_death(PlayerModel& model) {
    PowerPose& power = model.power_pose;
    if (power.form || !power.initialized) {
        power.pose.clear();
        power.age = POWER_AGE_LIMIT;
        power.weight = 0.0f;
        power.performing = false;
        power.initialized = true;
        power.form.reset();
    }
    Animator& a = model.animator;
    if (a.motion == Motion::Death || a.motion == Motion::Rope || a.motion == Motion::Cart ||
        a.motion == Motion::Airship)
        return;
    a.previous = a.pose;
    a.previous_offset = a.offset;
    a.motion = Motion::Death;
    a.time = 0.0f;
    a.transition = 0.0f;
    update_view_model_pose(model.view_model, a.pose);
    model.weapons.pending.reset();
    reset_weapon_state(model.weapons);
}

void resume_from_scene_pose(PlayerModel& model, const Player& player, float facing,
                            const std::optional<ScenePose>& scene_pose) {
    model.power_pose.performing = false;
    model.foot_offsets = FootOffsets{};
    reset_staged_gesture(model.acting);
    model.facing = facing;
    Animator& a = model.animator;
    reset_animator(a, player);
    if (scene_pose && scene_pose->bones.size() == model.skeleton.bones.size() &&
        std::fabs(scene_pose->scale - 1.0f) <= 0.01f &&
        length3(scene_pose->placement.translation - player.feet) <= 16.0f) {
        const Quat& q = scene_pose->placement.rotation;
        model.facing = wrap_angle(std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)));
        a.pose = scene_pose->bones;
        a.previous = scene_pose->bones;
        a.transition = 0.0f;
        a.hold = true;
    }
    model.view_model.playing.reset();
    update_view_model_pose(model.view_model, a.pose);
}

void set_power_duration(PlayerModel& model, float seconds, bool extend_only, const Player& player) {
    PowerPose& power = model.power_pose;
    if (power.form == Form::Rage) {
        if (extend_only) {
            power.age = std::max(power.age, RAGE_SEQUENCE_SECONDS);
            power.performing = false;
            return;
        }
        power.age = std::min(std::max(seconds, 0.0f), RAGE_SEQUENCE_SECONDS);
        power.performing = true;
        power.weight = 1.0f;
        power.pose = sample_power_pose(power, Form::Rage, power.age);
        if (!power.pose.empty() && power.pose.size() == model.view_model.pose.size())
            model.view_model.pose = power.pose;
    } else if (extend_only) {
        return;
    }
    model.facing = wrap_angle(player.script_facing);
    reset_staged_gesture(model.acting);
    model.foot_offsets = FootOffsets{};
    model.weapons.pending.reset();
}

namespace {

Quat turn_about(Vec3 axis, float angle) {
    const float s = std::sin(angle / 2.0f);
    return quat_xyzw(axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2.0f));
}

Vec3 vec_of(const std::array<float, 3>& a) { return Vec3(a[0], a[1], a[2]); }

}  // namespace

FirstPersonWeapon first_person_weapon_pose(ViewModelBob& vm, float dt, float speed, const WeaponViewModel& view_model,
                                           const Transform& view) {
    if (dt > 0.0f) {
        const float a = std::max(speed / 220.0f, 0.0f);
        const float b = std::max(speed / 35.0f, 0.0f);
        const float rate = b > 9.0f ? 9.0f : b;
        vm.phase = wrap_angle(vm.phase + rate * dt);
        const float amplitude = std::min(a, 1.0f);
        const Vec3 target(0.0f, 0.3f * std::sin(vm.phase) * amplitude, 0.25f * std::cos(2.0f * vm.phase) * amplitude);
        const float k = 1.0f - std::exp(-12.0f * dt);
        vm.bob += (target - vm.bob) * k;
    }

    const std::uint8_t index = view_model_scale(view_model).index;
    const FirstPersonRow& row = index < FIRST_PERSON_WEAPON_TABLE.size() ? FIRST_PERSON_WEAPON_TABLE[index]
                                                                          : FIRST_PERSON_OTHER_ROW;
    const Vec3 direction = normalized(vec_of(row.direction)).value_or(vec_of(row.axis));
    Quat rotation = shortest_arc(vec_of(row.axis), direction);
    if (index == 0) rotation = quat_product(rotation, quat_xyzw(0.70710677f, 0.0f, 0.0f, 0.70710677f));
    if (index == 1) rotation = quat_product(rotation, quat_xyzw(0.0f, 0.47942555f, 0.47942555f, 0.87758255f));

    Vec3 offset = vec_of(row.offset) + vm.bob;
    if (const std::optional<Playing>& playing = view_model.playing) {
        const float frames = playing->frame_time > 0.0f ? playing->time / playing->frame_time : 0.0f;
        const auto unit = [](float x) { return std::min(std::max(x, 0.0f), 1.0f); };
        if (std::holds_alternative<EquipAction>(playing->action)) {
            offset.z -= 10.0f * std::max(0.0f, 1.0f - std::fabs((frames - 5.0f) / 5.0f));
        } else if (index == 8) {
            const float s = std::sin(PI * unit((playing->time - 0.75f) / 0.32f));
            offset.x -= 9.0f * s;
            offset.z += 4.0f * s;
            rotation = quat_product(turn_about(Vec3(0, 1, 0), -0.35f * s), rotation);
        } else {
            const float s = std::sin(PI * unit(frames / 14.0f));
            const bool alternate = std::get<AttackAction>(playing->action).alternate;
            if ((index == 0 || index == 2) && !alternate) {
                const float side = playing->clip == 2 ? -1.0f : 1.0f;
                offset += Vec3(3.0f * s, 12.0f * side * s, 7.0f * s);
                rotation = quat_product(rotation, turn_about(Vec3(1, 0, 0), 1.5f * side * s));
            } else {
                offset += Vec3(5.0f * s, 3.0f * s, 5.0f * s);
                rotation = quat_product(turn_about(Vec3(0, 1, 0), -0.4f * s), rotation);
            }
        }
    }

    FirstPersonWeapon out;
    out.scale = row.scale;
    const Quat held = quat_product(view.rotation, rotation);
    const Vec3 points[3] = {offset, Vec3(22.0f, 7.0f, -10.0f) + vm.bob, Vec3(25.0f, 4.0f, -5.0f) + vm.bob};
    for (std::size_t i = 0; i < 3; ++i)
        out.anchors[i] = Transform{held, rotate_vector(view.rotation, points[i]) + view.translation};
    return out;
}

std::vector<WeaponOutput> update_character_frame(PlayerModel& model, const CharacterFrameInput& frame,
                                                 const Player& player, const CollisionWorld& world, Stats* stats) {
    if (stats) apply_player_frame_state(model, *stats);
    const float dt = frame.dt;
    if (!(dt > 0.0f) || !std::isfinite(dt)) {
        model.animator.window.restarted.reset();
        return {};
    }
    model.face_time += dt;
    WeaponInput input = frame.weapon;

    // Toy flags.
    model.weapons.input_state = std::min<std::uint8_t>(input.state, 3);
    model.animator.large = input.selected == ICE_WAND_TOY || input.selected == EYE_STAFF_TOY || input.selected == BLUNDERBUSS_TOY;
    model.animator.unarmed = input.selected == NO_TOY;
    if (input.selected == DICE_TOY &&
        (model.weapons.dice_timer > 0.0f || !model.weapons.dice.empty() || model.weapons.dice_action != IDLE_WEAPON_ACTION))
        input.action = IDLE_WEAPON_ACTION;

    update_animator(model.animator, timed_action_holds(model.weapons) ? 0.0f : dt, player, frame.run);

    const bool hanging = player.ledge.has_value();
    if (hanging || player.script_motion != 0 || model.animator.motion == Motion::Death) {
        update_view_model_pose(model.view_model, model.animator.pose);
        update_power_pose(model.power_pose, dt, false, false, model.view_model.pose, model.upper_body);
        update_acting(model.acting, ActingFrame{dt, false, false, false, input.selected});
        model.weapons.pending.reset();
        if (player.script_motion != 0) model.facing = wrap_angle(player.script_facing);
        if (hanging) {
            model.facing = wrap_angle(std::atan2(player.ledge->forward.y, player.ledge->forward.x));
            place_anchors(model, player.feet, false);
        }
        if (!hanging && model.animator.motion != Motion::Rope) return {};
        const std::vector<WeaponAction> none;
        return step_weapon_actions(model.weapons, model.view_model, none);
    }

    // Facing.
    const bool attack_playing =
        model.view_model.playing && std::holds_alternative<AttackAction>(model.view_model.playing->action);
    const float hs = length2(Vec2(player.velocity.x, player.velocity.y));
    if (player.climb) {
        model.facing = wrap_angle(std::atan2(player.climb_direction.y, player.climb_direction.x));
    } else if (attack_playing || (input.selected != NO_TOY && input.action != IDLE_WEAPON_ACTION &&
                                  !model.view_model.playing)) {
        model.facing = wrap_angle(std::atan2(input.aim.y, input.aim.x));
    } else if (hs > 12.0f) {
        const float heading = std::atan2(player.velocity.y, player.velocity.x);
        float diff = std::fmod(heading - model.facing + PI, TWO_PI);
        if (diff < 0.0f) diff += TWO_PI;
        diff -= PI;
        const float step = 12.0f * dt;
        model.facing = wrap_angle(model.facing + std::min(std::max(diff, -step), step));
    }

    // Weapon timed action and the submerged flag.
    if (timed_action_holds(model.weapons)) input.action = IDLE_WEAPON_ACTION;
    if (model.weapons.timed) model.weapons.timed->position = player.feet;
    model.weapons.submerged = player.immersion.kind != LiquidKind::Lava && player.immersion.level >= 2;

    update_view_model_pose(model.view_model, model.animator.pose);
    const std::vector<WeaponAction> actions = update_weapons(model.view_model, input);

    const bool grounded_free = !player.climb && !input.first_person && player.grounded;
    update_acting(model.acting, ActingFrame{dt, model.animator.motion == Motion::Idle, grounded_free,
                                            model.view_model.playing.has_value(), input.selected});
    apply_acting_pose(model.acting, model.view_model.pose, model.upper_body, model.animator.motion == Motion::Idle);

    const bool power_active =
        !player.climb && player.grounded && !player.swimming && !model.view_model.playing.has_value();
    update_power_pose(model.power_pose, dt, power_active, model.animator.motion == Motion::Idle, model.view_model.pose,
                      power_joint_mask(model));

    const Motion m = model.animator.motion;
    const bool feet_on_ground = player.grounded && !player.swimming && !input.first_person && !player.climb &&
                                (m == Motion::Idle || m == Motion::Walk || m == Motion::Run || m == Motion::Land);
    const Transform placement{yaw_rotation(model.facing), player.feet};
    apply_foot_placement(model.footing, model.skeleton, model.view_model.pose, model.foot_offsets, world, placement,
                         model.scale, dt, feet_on_ground);

    place_anchors(model, player.feet, true);
    model.weapons.anchors = model.anchors;
    model.weapons.aim = input.aim;
    model.weapons.toy_scale = 1.0f;
    if (input.first_person) {
        const Transform view = look_rotation(player.feet + Vec3(0.0f, 0.0f, HAND_HEIGHT), input.aim);
        const FirstPersonWeapon held =
            first_person_weapon_pose(model.viewmodel, dt, length3(player.velocity), model.view_model, view);
        model.anchors = held.anchors;
        model.weapons.toy_scale = held.scale;
    }
    if (input.first_person != model.weapons.was_first_person) model.weapons.dice_timer = 0.0f;
    model.weapons.was_first_person = input.first_person;
    model.weapons.velocity = player.velocity;

    std::vector<WeaponOutput> output = step_weapon_actions(model.weapons, model.view_model, actions);

    if (stats) {
        if (model.weapons.all_will) {
            if (std::isfinite(stats->will) && stats->sanity > 0.0f && !stats->god) stats->will = 0.0f;
        } else if (model.weapons.will_gain > 0.0f) {
            add_vital_capped(*stats, pickup_effect::Will{}, model.weapons.will_gain);
        }
        model.weapons.all_will = false;
        model.weapons.will_gain = 0.0f;
    }

    if (auto& playing = model.view_model.playing;
        playing && playing->time >= playing->duration && playing->stage != WeaponStage::Charge &&
        playing->stage != WeaponStage::Sustain)
        playing.reset();
    return output;
}

std::vector<CharacterEvent> drain_character_events(PlayerModel& model) {
    std::vector<CharacterEvent> out;
    for (ActingEvent& acted : model.acting.queued_events) {
        CharacterEvent e{"", std::move(acted.event)};
        if (const auto* sound = std::get_if<event_command::Sound>(&e.event->command)) e.text = sound->name;
        out.push_back(std::move(e));
    }
    model.acting.queued_events.clear();

    AnimatorWindow window = model.animator.window;
    model.animator.window.restarted.reset();
    if (!window.restarted) return out;

    struct Piece {
        std::size_t clip;
        EventWindow window;
    };
    std::vector<Piece> pieces;
    const std::vector<SkeletalAnimation>& clips = model.animator.clips;
    const bool stroke = window.clip == ROPE_UP_CLIP || window.clip == ROPE_DOWN_CLIP;
    if (!stroke) {
        pieces.push_back({window.clip, EventWindow{window.from, window.to, window.cycle, window.frame_time,
                                                   window.looping, *window.restarted}});
    } else {
        const std::size_t partner = window.clip == ROPE_UP_CLIP ? 30 : 31;
        const float first = clip_duration(clips[window.clip]);
        const float cycle = window.cycle;
        float start = window.from;
        for (int n = 0; n < 32 && start < window.to && cycle > 0.0f; ++n) {
            const float cycle_start = std::floor(start / cycle) * cycle;
            const bool in_first = start - cycle_start < first;
            const std::size_t clip = in_first ? window.clip : partner;
            const float clip_start = in_first ? cycle_start : cycle_start + first;
            const float clip_length = clip_duration(clips[clip]);
            const float end = std::min(window.to, clip_start + clip_length);
            const bool restarted = n == 0 ? *window.restarted : start > window.from;
            pieces.push_back({clip, EventWindow{start - clip_start, end - clip_start, clip_length,
                                                clips[clip].frame_time, false, restarted}});
            if (!(end > start)) break;
            start = end;
        }
    }
    for (const Piece& piece : pieces) {
        const std::string_view name = event_clip_name(LOCOMOTION_CLIPS[piece.clip]);
        for (const AnimationEvent* event : collect_animation_events(model.animation_events, name, piece.window)) {
            CharacterEvent e{"", *event};
            if (const auto* sound = std::get_if<event_command::Sound>(&event->command)) e.text = sound->name;
            if (is_own_landing_sound(e.text)) continue;
            out.push_back(std::move(e));
        }
    }
    return out;
}

}  // namespace orr
