#include "traversal/body_moves.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orr {
namespace {

constexpr Vec3 HAND_HALF_EXTENTS(4.0f, 4.0f, 4.0f);

Vec3 flat(Vec2 d) { return Vec3(d.x, d.y, 0.0f); }
Vec3 up(float z) { return Vec3(0.0f, 0.0f, z); }

// Not starting in solid and reaching the end.
bool clear_move(const Trace& t) { return !t.start_solid && t.fraction >= 1.0f; }

}  // namespace

SlideResult slide_move(const CollisionWorld& world, Vec3 p, Vec3 v) {
    float time_left = TICK;
    std::vector<Vec3> normals;
    normals.reserve(4);
    for (int bump = 0; bump < 5; ++bump) {
        if (dot3(v, v) < 0.0001f) break;
        const Vec3 end = p + v * time_left;
        const Trace t = trace_actor_box(world, p, end);
        if (t.start_solid) return {p, Vec3(0.0f)};
        const float f = t.fraction;
        p = point_along(p, end, f);
        if (f >= 1.0f) break;
        const Vec3 n = t.normal;
        if (std::none_of(normals.begin(), normals.end(), [&](Vec3 m) { return dot3(m, n) > 0.9999f; }))
            normals.push_back(n);
        const Vec3 before = v;
        v = clip_motion_against_planes(v, normals);
        // A body stuck against a steep wall it runs along is nudged off it.
        if (f <= 0.000001f && n.z < 0.65f && std::fabs(dot3(before, n)) < 0.01f && dot3(v, v) > 0.0001f) {
            const Vec3 nudged = p + n / 32.0f;
            if (clear_move(trace_actor_box(world, p, nudged)) && is_actor_box_clear(world, nudged)) p = nudged;
        }
        time_left = time_left * (1.0f - f);
    }
    return {p, v};
}

bool try_start_climb(Player& body, const CollisionWorld& world, Vec2 wish) {
    const float w2 = wish.x * wish.x + wish.y * wish.y;
    if (w2 < 0.1f) return false;
    const Vec2 d = wish / std::sqrt(w2);
    const float lift = body.swimming ? 84.0f : 64.0f;
    const Vec3 feet = body.feet;
    const Vec3 ahead = flat(d) * 42.0f;

    const Trace wall = trace_actor_box(world, feet, feet + ahead);
    if (wall.start_solid || !(wall.fraction < 1.0f) || !(wall.normal.z <= 0.65f)) return false;
    const float z = feet.z + 2.0f + lift;
    const Vec3 raised(feet.x, feet.y, z);
    if (!clear_move(trace_actor_box(world, feet, raised))) return false;
    const Vec3 over = raised + ahead;
    if (!clear_move(trace_actor_box(world, raised, over))) return false;
    const Vec3 below(over.x, over.y, feet.z);
    const Trace down = trace_actor_box(world, over, below);
    if (down.start_solid || !(down.fraction < 1.0f) || !(down.normal.z >= 0.65f)) return false;
    const float landing = z - (z - feet.z) * down.fraction;
    const float height = landing - feet.z;
    if (!(height >= 18.0f && height <= lift + 0.1f)) return false;
    const Vec3 end(over.x, over.y, landing);
    if (!is_actor_box_clear(world, end) || liquid_level_at(world, end).level >= 2) return false;

    body.climb_height = height;
    body.climb_direction = d;
    body.climb = Climb{feet, raised, end, 0.0f};
    body.climbs += 1;
    body.velocity = Vec3(0.0f);
    body.grounded = false;
    body.swimming = false;
    return true;
}

LedgeGrip ledge_grip_height(const CollisionWorld& world, Vec3 f, Vec2 d) {
    const Trace wall = trace_actor_box(world, f, f + flat(d) * 16.0f);
    if (wall.start_solid || !(wall.fraction < 1.0f) || !(std::fabs(wall.normal.z) <= 0.1f)) return {};
    const Vec3 column_start = f + up(4.0f);
    const Trace column = trace_world_brushes(world, column_start, f + up(212.0f), HAND_HALF_EXTENTS);
    if (column.start_solid) return {};
    const float ceiling = f.z + 4.0f + 208.0f * column.fraction;
    const float floor = f.z + 4.0f;

    const float o = 15.0f * (std::fabs(d.x) + std::fabs(d.y)) - 15.0f;
    const Vec2 right(d.y, -d.x);
    const Vec2 hands[2] = {Vec2(f.x, f.y) + d * (14.931f + o) + right * 8.244f,
                           Vec2(f.x, f.y) + d * (15.16f + o) - right * 7.733f};
    float heights[2] = {0.0f, 0.0f};
    for (int h = 0; h < 2; ++h) {
        bool level = false;
        for (float further : {0.0f, 8.0f, 16.0f}) {
            const Vec2 at = hands[h] + d * further;
            const Vec3 from(at.x, at.y, ceiling), to(at.x, at.y, floor);
            const Trace t = trace_box(world, from, to, HAND_HALF_EXTENTS);
            if (t.start_solid || !(t.fraction < 1.0f)) return {};
            if (t.normal.z >= 0.9f) {
                heights[h] = point_along(from, to, t.fraction).z - 4.0f;
                level = true;
                break;
            }
            if (!(t.normal.z >= 0.1f)) return {};
        }
        if (!level) return {};
    }
    return {std::fabs(heights[0] - heights[1]) <= 5.0f, std::max(heights[0], heights[1])};
}

std::optional<Hang> try_grab_ledge(Vec3 previous, const CollisionWorld& world, Vec3 velocity, Vec3 feet,
                                   Vec2 direction, const MoveInput& input) {
    const float w2 = direction.x * direction.x + direction.y * direction.y;
    if (velocity.z < -500.0f || w2 < 0.1f) return std::nullopt;
    Vec2 d = direction / std::sqrt(w2);
    const Trace wall = trace_actor_box(world, feet, feet + flat(d) * 16.0f);
    if (wall.fraction < 1.0f && !wall.start_solid && std::fabs(wall.normal.z) <= 0.1f) {
        if (const std::optional<Vec2> inward = normalized(Vec2(-wall.normal.x, -wall.normal.y))) d = *inward;
    }
    const LedgeGrip grip = ledge_grip_height(world, feet, d);
    if (!grip.found) return std::nullopt;
    const float low = std::min(previous.z, feet.z) + HANG_DROP - 5.0f;
    const float high = std::max(previous.z, feet.z) + HANG_DROP + 5.0f;
    if (!(grip.top >= low && grip.top <= high)) return std::nullopt;
    const Vec3 start(feet.x, feet.y, grip.top - HANG_DROP);
    if (!clear_move(trace_actor_box(world, feet, start)) || !is_actor_box_clear(world, start)) return std::nullopt;
    Hang hang;
    hang.forward = d;
    hang.start = start;
    hang.top = grip.top;
    hang.forward_held = input.wish.x * d.x + input.wish.y * d.y > 0.25f;
    return hang;
}

HangStep step_ledge_hang(Hang& hang, const CollisionWorld& world, Vec3 feet, const MoveInput& input) {
    const LedgeGrip grip = ledge_grip_height(world, hang.start, hang.forward);
    if (!grip.found || !(std::fabs(grip.top - hang.top) < 0.2f)) return {feet, HangOutcome::Lost};

    if (hang.pulling) {
        const auto path = plan_pull_up(hang, world);
        if (!path) return {feet, HangOutcome::Lost};
        hang.elapsed = std::min(hang.elapsed + TICK, PULL_UP_SECONDS);
        const Vec3 target = pull_up_point(hang, *path, hang.elapsed);
        const Trace t = trace_actor_box(world, feet, target);
        if (t.start_solid || t.all_solid || !(t.fraction >= 1.0f) || !is_actor_box_clear(world, target))
            return {feet, HangOutcome::Lost};
        return {target, hang.elapsed / PULL_UP_SECONDS >= 1.0f ? HangOutcome::PulledUp : HangOutcome::Holding};
    }

    if (input.rise < -0.25f) return {feet, HangOutcome::Lost};
    const float r = hang.forward.x * input.wish.x + hang.forward.y * input.wish.y;
    if (r < -0.25f) return {feet, HangOutcome::Lost};
    bool push = false;
    if (r > 0.25f) {
        push = !hang.forward_held;
        hang.forward_held = true;
    } else {
        hang.forward_held = false;
    }
    if ((push || input.jump) && plan_pull_up(hang, world)) {
        hang.pulling = true;
        hang.elapsed = 0.0f;
        hang.side = 0.0f;
        return {feet, HangOutcome::Holding};
    }

    const float previous_side = hang.side;
    const Vec2 tangent(hang.forward.y, -hang.forward.x);
    const float v = std::clamp(input.wish.x * tangent.x + input.wish.y * tangent.y, -1.0f, 1.0f);
    float side = 0.0f;
    if (std::fabs(v) > 0.25f) {
        const Vec3 candidate = hang.start + flat(tangent) * (v * 14.5375f * TICK);
        const Trace t = trace_actor_box(world, hang.start, candidate);
        if (!t.start_solid && !t.all_solid && t.fraction >= 1.0f && is_actor_box_clear(world, candidate)) {
            const LedgeGrip there = ledge_grip_height(world, candidate, hang.forward);
            if (there.found && std::fabs(there.top - hang.top) < 0.2f) {
                side = v > 0.0f ? 1.0f : -1.0f;
                hang.start = candidate;
            }
        }
    }
    hang.side = side;
    const float cycle = side != 0.0f ? 0.8f : 2.0f;
    const float clock = side == previous_side ? hang.elapsed + TICK : TICK;
    float wrapped = std::fmod(clock, cycle);
    if (wrapped < 0.0f) wrapped += cycle;
    hang.elapsed = wrapped;
    return {hang.start, HangOutcome::Holding};
}

void swing_on_rope(const CollisionWorld& world, Vec3 anchor, float rope_length, Vec3& feet, float& grip,
                   Vec3& velocity, const MoveInput& input, float dt) {
    if (rope_length < 32.0f) return;
    const Vec3 centre = anchor - up(40.0f);
    grip = std::clamp(grip - 100.0f * input.rise * dt, 32.0f, rope_length);

    Vec3 radial = feet - centre;
    const float distance = length3(radial);
    radial = distance > 0.0f ? radial / distance : Vec3(0.0f, 0.0f, -1.0f);
    const Vec3 on_line = centre + radial * grip;
    const Trace along = trace_actor_box(world, feet, on_line);
    if (!along.start_solid) feet = point_along(feet, on_line, along.fraction);
    grip = std::clamp(length3(feet - centre), 32.0f, rope_length);

    velocity = (velocity + Vec3(450.0f * input.wish.x * dt, 450.0f * input.wish.y * dt, -500.0f * dt)) *
               (1.0f - 0.7f * dt);
    const float speed = length3(velocity);
    if (speed > 500.0f) velocity = velocity * (500.0f / speed);

    std::vector<Vec3> normals;
    float time_left = dt;
    for (int pass = 0; pass < 4; ++pass) {
        const Vec3 end = feet + velocity * time_left;
        const Trace t = trace_actor_box(world, feet, end);
        if (t.start_solid) {
            velocity = Vec3(0.0f);
            return;
        }
        feet = point_along(feet, end, t.fraction);
        if (t.fraction >= 1.0f) {
            if (const std::optional<Vec3> out = normalized(feet - centre)) {
                normals.push_back(*out);
                normals.push_back(-*out);
            }
            velocity = clip_motion_against_planes(velocity, normals);
            return;
        }
        normals.push_back(t.normal);
        velocity = clip_motion_against_planes(velocity, normals);
        time_left = time_left * (1.0f - t.fraction);
    }
}

bool is_steam_volume(const PushEntity& push) { return push.accelerate && push.speed < 0.0f; }

bool apply_push_volumes(const CollisionWorld& world, Vec3 feet, Vec3& velocity) {
    bool launched = false;
    for (const PushEntity& push : world.movement.pushes) {
        if (!push.active || is_steam_volume(push)) continue;
        const Vec3 centre = feet + up(ACTOR_CENTRE_HEIGHT);
        const Trace t = trace_box_vs_model(push.shape, centre, centre + velocity / 120.0f, ACTOR_HALF_EXTENTS);
        if (!t.start_solid && !(t.fraction < 1.0f)) continue;
        const Vec3 direction = push.vector;
        if (push.accelerate) velocity += direction * push.speed / 6.0f;
        if (push.aimed) {
            velocity = direction;
            launched = true;
        }
        if (!push.accelerate && !push.aimed) velocity += direction * (push.speed - dot3(velocity, direction));
    }
    return launched;
}

}  // namespace orr
