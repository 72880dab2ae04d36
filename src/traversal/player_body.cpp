#include "traversal/player_body.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "traversal/world_helpers.hpp"
#include "traversal/body_moves.hpp"

namespace orr {
namespace {

// Per-tick steps, each the f32 product of its rate per second and the tick.
constexpr float GRAVITY_STEP = 3.3333335f;
constexpr float STEAM_GRAVITY_STEP = -0.8333334f;
constexpr float GROUND_ACCELERATION = 15.000001f;
constexpr float AIR_ACCELERATION = 3.5000002f;
constexpr float SWIM_ACCELERATION = 5.8333335f;
static_assert(400.0f * TICK == GRAVITY_STEP && -100.0f * TICK == STEAM_GRAVITY_STEP);
static_assert(1800.0f * TICK == GROUND_ACCELERATION && 420.0f * TICK == AIR_ACCELERATION);
static_assert(700.0f * TICK == SWIM_ACCELERATION);

constexpr float WALKABLE_Z = 0.65f;
constexpr float STEP_HEIGHT = 18.0f;
constexpr double BREATH_LIMIT = 5.00000001;
constexpr double SHELL_BREATH_LIMIT = 20.00000001;
constexpr double SUBMERGED_CAP = 86400.0;
constexpr float HANDS_ABOVE_FEET = 40.0f;

Vec3 up(float z) { return Vec3(0.0f, 0.0f, z); }
float squared_length(Vec2 v) { return v.x * v.x + v.y * v.y; }

float tick_down(float t) { return std::max(t - TICK, 0.0f); }

Vec3 limit_length(Vec3 v, float limit) {
    const float len = length3(v);
    return len > limit ? v * (limit / len) : v;
}
Vec2 limit_length(Vec2 v, float limit) {
    const float len = length2(v);
    return len > limit ? v * (limit / len) : v;
}

bool walkable_hit(const Trace& t) { return !t.start_solid && t.fraction < 1.0f && t.normal.z >= WALKABLE_Z; }

void probe_immersion(Player& body, const CollisionWorld& world) { body.immersion = liquid_level_at(world, body.feet); }

bool steam_touches(const CollisionWorld& world, Vec3 feet) {
    const Vec3 centre = feet + up(ACTOR_CENTRE_HEIGHT);
    for (const PushEntity& push : world.movement.pushes) {
        if (!push.active || !is_steam_volume(push)) continue;
        const Trace t = trace_box_vs_model(push.shape, centre, centre, ACTOR_HALF_EXTENTS);
        if (t.start_solid || t.fraction < 1.0f) return true;
    }
    return false;
}

const RopeEntity* attached_rope(const CollisionWorld& world, std::uint64_t id) {
    if (world.movement.flag) return nullptr;
    for (const RopeEntity& rope : world.movement.ropes)
        if (rope.entity == id && rope.flag) return &rope;
    return nullptr;
}

void drop_rope(Player& body) {
    body.rope.reset();
    body.rope_cooldown = 0.5f;
    if (body.script_motion == 1) body.script_motion = 0;
}

float wrap_angle(float a) {
    constexpr float pi = std::numbers::pi_v<float>;
    a = std::fmod(a + pi, 2.0f * pi);
    if (a < 0.0f) a += 2.0f * pi;
    return a - pi;
}

enum class RopeStep { Continue, Ended };

RopeStep rope_rules(Player& body, const CollisionWorld& world, const MoveInput& input) {
    if (input.rope_edge && body.rope) {
        drop_rope(body);
        if (input.rise > 0.0f) body.velocity.z = std::max(body.velocity.z, 400.0f);
        body.knockback_time = 0.2f;
        return RopeStep::Continue;
    }
    if (!body.rope && body.rope_cooldown == 0.0f && body.knockback_time == 0.0f) {
        std::optional<float> radius;
        if (input.rope_edge)
            radius = 76.0f;
        else if (!body.grounded && body.immersion.level <= 1)
            radius = 28.0f;
        if (radius) {
            if (auto rope = find_world_body_near(world, body.feet + up(48.0f), *radius)) {
                const Vec3 hands = body.feet + up(HANDS_ABOVE_FEET);
                const Vec3 offset = hands - rope->top;
                const float distance = length3(offset);
                const float grip = std::clamp(distance, 32.0f, rope->length);
                const Vec3 held = distance == 0.0f ? rope->top : rope->top + offset / distance * grip;
                const Vec3 target = held - up(HANDS_ABOVE_FEET);
                const Trace t = trace_actor_box(world, body.feet, target);
                if (!t.start_solid && t.fraction >= 1.0f && is_actor_box_clear(world, target)) {
                    body.feet = target;
                    body.climb.reset();
                    body.rope = RopeGrip{rope->entity, grip, 0.0f};
                }
            }
        }
    }
    if (!body.rope) return RopeStep::Continue;

    const RopeEntity* rope = attached_rope(world, body.rope->id);
    if (!rope) {
        drop_rope(body);
        return RopeStep::Continue;
    }
    const float before = body.rope->length;
    float grip = before;
    swing_on_rope(world, rope->top, rope->length, body.feet, grip, body.velocity, input, TICK);
    body.rope->length = grip;
    body.rope->rise = grip < before - 0.001f ? 1.0f : (grip > before + 0.001f ? -1.0f : 0.0f);
    const float dx = rope->top.x - body.feet.x, dy = rope->top.y - body.feet.y;
    if (dx * dx + dy * dy >= 4.0f) {
        const float turn = wrap_angle(std::atan2(dy, dx) - body.script_facing);
        body.script_facing += std::clamp(turn, -0.05f, 0.05f);
    }
    body.script_motion = 1;
    body.grounded = false;
    body.swimming = false;
    probe_immersion(body, world);
    return RopeStep::Ended;
}

// The wish turned away from a wall the swimmer faces, for a second mantle try.
std::optional<Vec2> wish_along_wall(const Player& body, const CollisionWorld& world, Vec2 wish) {
    const float len = length2(wish);
    const Vec2 d = wish / len;
    const Trace t = trace_actor_box(world, body.feet, body.feet + Vec3(d.x, d.y, 0.0f) * 42.0f);
    if (!(t.fraction < 1.0f)) return std::nullopt;
    const std::optional<Vec2> unit_normal = normalized(Vec2(t.normal.x, t.normal.y));
    if (!unit_normal) return std::nullopt;
    const Vec2 n = *unit_normal;
    const Vec2 rest = wish - n * (wish.x * n.x + wish.y * n.y);
    if (!(squared_length(rest) > 0.1f)) return std::nullopt;
    const Vec2 turned = rest / length2(rest);
    if (!(length2(turned - d) > 0.1f)) return std::nullopt;
    return rest;
}

void swim(Player& body, const CollisionWorld& world, const MoveInput& input, std::span<const WaterCurrent> currents,
          bool was_swimming) {
    body.grounded = false;
    Vec3 v = body.velocity;
    if (!was_swimming && dot3(v, v) > 32400.0f) v = v * (180.0f / length3(v));
    if (body.knockback_time == 0.0f) {
        const Vec3 direction = limit_length(Vec3(input.swim.x, input.swim.y, input.swim.z + input.rise), 1.0f);
        const Vec3 target = direction * (input.run ? 220.0f : 170.0f) * (body.boosted ? 2.0f : 1.0f);
        v += limit_length(target - v, SWIM_ACCELERATION);
    }
    (void)apply_push_volumes(world, body.feet, v);
    apply_water_currents(currents, world, body.feet, v);
    const Vec3 old_feet = body.feet;
    SlideResult moved = slide_move(world, old_feet, v);

    const Trace ground = trace_actor_box(world, moved.feet, moved.feet - up(2.0f));
    const bool surfaced = point_contents(world, moved.feet + up(1.0f)) == 0 ||
                          point_contents(world, moved.feet + up(28.0f)) == 0 ||
                          point_contents(world, moved.feet + up(48.0f)) == 0;
    if (walkable_hit(ground) && surfaced) {
        body.feet = moved.feet;
        body.velocity = moved.velocity;
        body.grounded = true;
        body.ground_normal = ground.normal;
        body.swimming = false;
        probe_immersion(body, world);
        return;
    }

    if (point_contents(world, moved.feet + up(1.0f)) != 0 && point_contents(world, moved.feet + up(44.0f)) == 0) {
        float wet = 1.0f, dry = 44.0f;
        float probe = 22.5f;
        for (int i = 0; i < 11; ++i) {
            if (point_contents(world, moved.feet + up(probe)) != 0)
                wet = probe;
            else
                dry = probe;
            probe = (wet + dry) * 0.5f;
        }
        const float target_z = std::max(moved.feet.z + wet - 44.0f, old_feet.z - 2.0f);
        const Vec3 target(moved.feet.x, moved.feet.y, target_z);
        const Trace t = trace_actor_box(world, old_feet, target);
        if (t.fraction >= 1.0f || !(t.normal.z >= WALKABLE_Z)) {
            moved.feet = point_along(old_feet, target, t.fraction);
            moved.velocity.z = std::min(moved.velocity.z, 0.0f);
        }
    }
    body.feet = moved.feet;
    body.velocity = moved.velocity;
    probe_immersion(body, world);
    body.swimming = body.immersion.level > 0;
}

void walk(Player& body, const CollisionWorld& world, const MoveInput& input, std::span<const WaterCurrent> currents,
          bool was_grounded, float gravity) {
    const std::uint8_t level = body.immersion.level;
    const float speed = (input.run ? 320.0f : 104.0f) * (body.boosted ? 2.0f : 1.0f) *
                        ((level == 1 || level == 2) ? 0.7f : 1.0f);
    Vec3 v = body.velocity;
    if (body.knockback_time == 0.0f) {
        const Vec2 wish = limit_length(input.wish, 1.0f);
        std::optional<float> limit;
        if (body.grounded)
            limit = GROUND_ACCELERATION;
        else if (squared_length(wish) > 0.0f)
            limit = AIR_ACCELERATION;
        if (limit) {
            const Vec2 change = limit_length(wish * speed - Vec2(v.x, v.y), *limit);
            v.x += change.x;
            v.y += change.y;
        }
    }
    bool jumped = false;
    if (body.grounded && input.jump) {
        v.z = body.boosted ? 600.0f : 400.0f;
        body.grounded = false;
        body.jumps += 1;
        jumped = true;
    } else if (body.grounded) {
        const Vec3 n = body.ground_normal;
        v.z = -(n.x * v.x + n.y * v.y) / n.z;
    }

    const float vz_before_forces = v.z;
    const bool launched = apply_push_volumes(world, body.feet, v);
    apply_water_currents(currents, world, body.feet, v);
    bool ground_move = false;
    if (launched) {
        body.knockback_time = 0.2f;
        body.grounded = false;
        v.z -= gravity;
    } else if (v.z - vz_before_forces > 1.0f) {
        body.grounded = false;
        v.z -= gravity;
    } else if (body.grounded) {
        ground_move = true;
    } else {
        v.z -= gravity;
    }
    const float vz_into_move = v.z;

    const Vec3 old_feet = body.feet;
    SlideResult moved = slide_move(world, old_feet, v);
    if (ground_move && v.x * v.x + v.y * v.y > 0.1f) {
        const Trace rise = trace_actor_box(world, old_feet, old_feet + up(STEP_HEIGHT));
        if (!rise.start_solid && !rise.all_solid && rise.fraction > 0.0f) {
            const float raised = rise.fraction * STEP_HEIGHT;
            const SlideResult high = slide_move(world, old_feet + up(raised), v);
            const Vec3 below = high.feet - up(raised + 2.0f);
            const Trace down = trace_actor_box(world, high.feet, below);
            if (walkable_hit(down)) {
                const Vec3 landing = point_along(high.feet, below, down.fraction);
                const auto far2 = [&](Vec3 p) {
                    const float dx = p.x - old_feet.x, dy = p.y - old_feet.y;
                    return dx * dx + dy * dy;
                };
                if (far2(landing) > far2(moved.feet) + 1e-4f) moved = {landing, high.velocity};
            }
        }
    }
    body.feet = moved.feet;
    body.velocity = moved.velocity;

    if (!ground_move && body.ledge_cooldown == 0.0f && body.knockback_time == 0.0f && body.updraft_time == 0.0f &&
        level <= 1) {
        const Vec2 direction = squared_length(input.wish) > 0.1f ? input.wish : Vec2(v.x, v.y);
        if (auto hang = try_grab_ledge(old_feet, world, v, body.feet, direction, input)) {
            body.feet = hang->start;
            body.velocity = Vec3(0.0f);
            body.climb_direction = hang->forward;
            body.grounded = false;
            body.ledge = *hang;
            return;
        }
    }
    if (!ground_move) body.velocity.z -= gravity;

    const float snap = ground_move ? 20.0f : 2.0f;
    const Trace t = trace_actor_box(world, body.feet, body.feet - up(snap));
    const bool lands = walkable_hit(t) && !jumped && (ground_move || dot3(body.velocity, t.normal) <= 1.0f);
    if (lands) {
        body.grounded = true;
        body.ground_normal = t.normal;
        body.feet.z -= t.fraction * snap;
        body.velocity -= t.normal * dot3(body.velocity, t.normal);
        if (!was_grounded) {
            body.landings += 1;
            body.landing_speed = std::max(-vz_into_move, 0.0f) * (level == 0 ? 1.0f : 0.5f);
        }
    } else {
        body.grounded = false;
    }
    probe_immersion(body, world);
}

}  // namespace

float smooth_fade(float x) {
    const float c = std::clamp(x, 0.0f, 1.0f);
    return c * c * (3.0f - 2.0f * c);
}

Vec3 clip_motion_against_planes(Vec3 v, std::span<const Vec3> normals) {
    const auto valid = [&](Vec3 c) {
        for (Vec3 n : normals)
            if (!(dot3(c, n) >= -0.001f)) return false;
        return true;
    };
    if (valid(v)) return v;
    Vec3 best(0.0f);
    float best_distance = dot3(v, v);
    const auto offer = [&](Vec3 c) {
        if (!valid(c)) return;
        const Vec3 d = c - v;
        const float distance = dot3(d, d);
        if (distance < best_distance) {
            best = c;
            best_distance = distance;
        }
    };
    for (Vec3 n : normals) offer(v - n * std::min(dot3(v, n), 0.0f));
    for (std::size_t i = 0; i < normals.size(); ++i)
        for (std::size_t j = i + 1; j < normals.size(); ++j) {
            const Vec3 crease = cross3(normals[i], normals[j]);
            const std::optional<Vec3> unit_crease = normalized(crease);
            if (!unit_crease) {
                offer(Vec3(0.0f));
                continue;
            }
            const Vec3 d = *unit_crease;
            offer(d * dot3(v, d));
        }
    return best;
}

Vec3 pull_up_point(const Hang& hang, const PullUpPath& path, float elapsed) {
    const float w = elapsed / PULL_UP_SECONDS;
    if (w < 0.6f) return hang.start + (path.rise - hang.start) * smooth_fade(w / 0.6f);
    return path.rise + (path.stand - path.rise) * smooth_fade((w - 0.6f) / 0.4f);
}

namespace {

// Clear, not all in solid, and the box free at the end.
bool sound_move(const CollisionWorld& world, Vec3 from, Vec3 to) {
    const Trace t = trace_actor_box(world, from, to);
    return !t.start_solid && !t.all_solid && t.fraction >= 1.0f && is_actor_box_clear(world, to);
}

std::optional<PullUpPath> pull_up_onto_floor(const Hang& hang, const CollisionWorld& world, Vec3 ahead) {
    const Vec3 s = hang.start;
    const float t = hang.top;
    const Vec3 from(ahead.x, ahead.y, t + 24.0f), to(ahead.x, ahead.y, t - 18.0f);
    const Trace down = trace_actor_box(world, from, to);
    if (down.start_solid || down.all_solid || !(down.fraction < 1.0f) || !(down.normal.z >= WALKABLE_Z))
        return std::nullopt;
    const float g = point_along(from, to, down.fraction).z + 0.125f;
    const float r = std::max(g, t + 0.125f);
    const Vec3 rise(s.x, s.y, r), stand(ahead.x, ahead.y, g);
    if (!sound_move(world, s, rise) || !sound_move(world, rise, stand)) return std::nullopt;
    if (liquid_level_at(world, stand).level > 1) return std::nullopt;
    return PullUpPath{rise, stand};
}

}  // namespace

std::optional<PullUpPath> plan_pull_up(const Hang& hang, const CollisionWorld& world) {
    const Vec3 s = hang.start;
    const Vec3 f(hang.forward.x, hang.forward.y, 0.0f);
    const float top = hang.top + 0.125f;
    const Vec3 a = s + f * 28.0f;
    const Vec3 stand(a.x, a.y, top);
    const Vec3 rise(s.x, s.y, top);
    const Trace floor = trace_actor_box(world, stand, stand - up(2.0f));
    const bool dry = point_contents(world, stand + up(1.0f)) == 0 || point_contents(world, stand + up(28.0f)) == 0;
    if (sound_move(world, s, rise) && sound_move(world, rise, stand) && !floor.start_solid && floor.fraction < 1.0f &&
        floor.normal.z >= 0.9f && dry)
        return PullUpPath{rise, stand};
    if (auto path = pull_up_onto_floor(hang, world, a)) return path;
    return pull_up_onto_floor(hang, world, s + f * 20.0f);
}

void step_climb(Player& body, const CollisionWorld& world) {
    Climb& climb = *body.climb;
    climb.elapsed += TICK;
    const float p = std::min(climb.elapsed / CLIMB_SECONDS, 1.0f);
    Vec3 target;
    if (p < 0.4f) {
        target = climb.start + (climb.raised - climb.start) * (p / 0.4f);
    } else if (p < 0.8f) {
        const float t = (p - 0.4f) / 0.4f;
        target = Vec3(climb.raised.x + (climb.end.x - climb.raised.x) * t,
                      climb.raised.y + (climb.end.y - climb.raised.y) * t, climb.raised.z);
    } else {
        const float t = (p - 0.8f) / 0.2f;
        target = Vec3(climb.end.x, climb.end.y, climb.raised.z + (climb.end.z - climb.raised.z) * t);
    }
    const Trace trace = trace_actor_box(world, body.feet, target);
    if (trace.start_solid || trace.fraction < 1.0f) {
        body.climb.reset();
        body.velocity = Vec3(0.0f);
        return;
    }
    body.feet = target;
    body.immersion = liquid_level_at(world, target);
    if (p < 1.0f) return;
    body.climb.reset();
    body.grounded = true;
    body.ground_normal = Vec3(0.0f, 0.0f, 1.0f);
    body.velocity = Vec3(0.0f);
}

void step_player_body(Player& body, const CollisionWorld& world, const MoveInput& input,
                      std::span<const WaterCurrent> currents) {
    // 1. Timers.
    body.ledge_cooldown = tick_down(body.ledge_cooldown);
    body.rope_cooldown = tick_down(body.rope_cooldown);
    body.knockback_time = tick_down(body.knockback_time);

    // 2. Steam.
    float gravity;
    if (steam_touches(world, body.feet)) {
        body.steam = true;
        body.updraft_time = 0.1f;
        if (body.velocity.z > 50.0f)
            body.velocity.z *= 0.9825932f;
        else if (body.velocity.z < -50.0f)
            body.velocity.z *= 0.99148756f;
        gravity = STEAM_GRAVITY_STEP;
    } else {
        body.steam = false;
        body.updraft_time = tick_down(body.updraft_time);
        gravity = body.updraft_time > 0.0f ? STEAM_GRAVITY_STEP : GRAVITY_STEP;
    }

    // 3. Unstick.
    if (auto spot = free_stuck_actor_box(world, body.feet)) {
        body.feet = *spot;
        body.velocity = Vec3(0.0f);
        body.climb.reset();
    }

    // 4. Immersion and liquid damage.
    probe_immersion(body, world);
    const float rate = body.immersion.kind == LiquidKind::Lava ? 25.0f
                       : body.immersion.kind == LiquidKind::Slime ? 8.0f
                                                                   : 0.0f;
    body.liquid_damage += static_cast<float>(body.immersion.level) * rate / 120.0f;

    // 5. Breath.
    Breath& breath = body.breath;
    if (body.immersion.level == 3) {
        breath.submerged = std::min(breath.submerged + TICK_SECONDS, SUBMERGED_CAP);
        const double limit = breath.shell ? SHELL_BREATH_LIMIT : BREATH_LIMIT;
        if (breath.submerged > limit && breath.next_hurt <= breath.submerged + 1e-8) {
            breath.next_hurt = breath.submerged + 0.5;
            breath.hits += 1;
            body.liquid_damage += 12.0f;
        }
    } else {
        breath.submerged = 0.0;
        breath.next_hurt = 0.0;
    }

    // 6. Ledge.
    if (body.ledge) {
        Hang hang = *body.ledge;
        body.ledge.reset();
        const HangStep step = step_ledge_hang(hang, world, body.feet, input);
        if (step.outcome == HangOutcome::Lost) {
            body.ledge_cooldown = 0.5f;
            body.velocity = Vec3(0.0f, 0.0f, -30.0f);
        } else {
            body.feet = step.feet;
            body.velocity = Vec3(0.0f);
            body.grounded = step.outcome == HangOutcome::PulledUp;
            body.swimming = false;
            body.climb_direction = hang.forward;
            probe_immersion(body, world);
            if (step.outcome == HangOutcome::Holding) {
                body.ledge = hang;
            } else {
                body.ledge_cooldown = 0.5f;
                body.climbs += 1;
            }
            return;
        }
    }

    // 7. Rope.
    if (rope_rules(body, world, input) == RopeStep::Ended) return;

    // 8. Mantle.
    if (body.climb) {
        step_climb(body, world);
        return;
    }

    // 9. Ground probe.
    const bool was_grounded = body.grounded;
    const Trace ground = trace_actor_box(world, body.feet, body.feet - up(2.0f));
    if (walkable_hit(ground) && dot3(body.velocity, ground.normal) <= 1.0f) {
        body.grounded = true;
        body.ground_normal = ground.normal;
    } else {
        body.grounded = false;
    }
    if (body.updraft_time > 0.0f) body.grounded = false;

    // 10. Swim decision.
    const std::uint8_t level = body.immersion.level;
    const bool was_swimming = body.swimming;
    bool stays_out = false;
    if (level == 3) {
        body.swimming = true;
    } else if (level <= 1 || body.grounded) {
        body.swimming = level == 1 && was_swimming && !body.grounded;
    } else if (!was_swimming) {
        if (body.velocity.z <= 0.0f)
            body.swimming = true;
        else
            stays_out = true;
    }

    // 11. Mantle start.
    if (!stays_out && body.knockback_time == 0.0f && level <= 2 &&
        ((body.swimming && input.rise > 0.0f) || (body.grounded && (input.rope_edge || input.jump)))) {
        bool started = try_start_climb(body, world, input.wish);
        if (!started && body.swimming && squared_length(input.wish) > 0.1f)
            if (auto turned = wish_along_wall(body, world, input.wish)) started = try_start_climb(body, world, *turned);
        if (started) {
            step_climb(body, world);
            return;
        }
    }

    // 12. and 13.
    if (body.swimming)
        swim(body, world, input, currents, was_swimming);
    else
        walk(body, world, input, currents, was_grounded, gravity);
}

Player fresh_player_body(Vec3 feet) {
    Player body;
    body.feet = feet;
    return body;
}

std::pair<Player, Player> new_player_body_pair(Vec3 spawn_a, Vec3 spawn_b) {
    return {fresh_player_body(spawn_a), fresh_player_body(spawn_b)};
}

}  // namespace orr
