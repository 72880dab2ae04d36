#include "traversal/spawn_points.hpp"

namespace orr {
namespace {

constexpr float WALKABLE_Z = 0.65f;

Vec3 up(float z) { return Vec3(0.0f, 0.0f, z); }

// A ray (zero-size box) that must hit walkable ground without starting in solid.
bool ray_hits_walkable(const CollisionWorld& world, Vec3 from, Vec3 to) {
    const Trace t = trace_box(world, from, to, Vec3(0.0f));
    return !t.start_solid && t.fraction < 1.0f && t.normal.z >= WALKABLE_Z;
}

}  // namespace

std::optional<Player> spawn_player_motion_at(const CollisionWorld& world, Vec3 point) {
    std::optional<float> height;
    for (int k = 0; k <= 16; ++k) {
        const float z = point.z - 48.0f + 8.0f * static_cast<float>(k);
        if (is_actor_box_clear(world, Vec3(point.x, point.y, z))) {
            height = z;
            break;
        }
    }
    if (!height) return std::nullopt;
    Player body = fresh_player_body(Vec3(point.x, point.y, *height));
    body.immersion = liquid_level_at(world, body.feet);
    const Trace ground = trace_actor_box(world, body.feet, body.feet - up(2.0f));
    if (body.immersion.level < 2 && !ground.start_solid && ground.fraction < 1.0f && ground.normal.z >= WALKABLE_Z) {
        body.grounded = true;
        body.ground_normal = ground.normal;
    }
    body.swimming = body.immersion.level >= 2;
    return body;
}

bool check_safe_standing_at(const CollisionWorld& world, Vec3 feet) {
    if (!is_actor_box_clear(world, feet) || liquid_level_at(world, feet).level != 0) return false;
    const Vec3 from = feet + up(1.0f), to = feet - up(40.0f);
    const Trace t = trace_box(world, from, to, Vec3(0.0f));
    if (t.start_solid || !(t.fraction < 1.0f) || !(t.normal.z >= WALKABLE_Z)) return false;
    const float g = point_along(from, to, t.fraction).z;
    const Vec3 n = t.normal;
    for (float dx : {-20.0f, 0.0f, 20.0f})
        for (float dy : {-20.0f, 0.0f, 20.0f}) {
            const float plane = g - (n.x * dx + n.y * dy) / n.z;
            const Vec3 at(feet.x + dx, feet.y + dy, plane);
            if (!ray_hits_walkable(world, at + up(8.0f), at - up(8.0f))) return false;
        }
    return true;
}

bool probe_standing_spot(const CollisionWorld& world, Vec3 feet) {
    if (!is_actor_box_clear(world, feet) || liquid_level_at(world, feet).level != 0) return false;
    const Vec2 offsets[5] = {Vec2(0, 0), Vec2(20, 0), Vec2(-20, 0), Vec2(0, 20), Vec2(0, -20)};
    for (Vec2 o : offsets) {
        const Vec3 at(feet.x + o.x, feet.y + o.y, feet.z);
        if (!ray_hits_walkable(world, at + up(1.0f), at - up(3.0f))) return false;
    }
    return true;
}

Vec3 step_probe(const CollisionWorld& world, Vec3 bottom, Vec3 move, Vec3 half, std::uint32_t allowed_contents) {
    const float h = half.z;
    const Vec3 centre(bottom.x, bottom.y, bottom.z + h + 0.1f);
    const Vec3 raised_end = centre + up(16.0f);
    const Trace rise = trace_box(world, centre, raised_end, half);
    if (rise.start_solid) return bottom;
    const Vec3 raised = centre + up(rise.fraction * 16.0f);
    const Vec3 across_end = raised + move;
    const Trace across = trace_box(world, raised, across_end, half);
    if (across.start_solid || !(across.fraction >= 1.0f)) return bottom;
    const Vec3 down_end = across_end - up(34.0f);
    const Trace down = trace_box(world, across_end, down_end, half);
    if (down.start_solid || !(down.fraction < 1.0f) || !(down.normal.z >= WALKABLE_Z)) return bottom;
    const Vec3 landed = point_along(across_end, down_end, down.fraction) - up(h);
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f}) {
            const Vec3 corner(landed.x + sx * (half.x - 1.0f), landed.y + sy * (half.y - 1.0f), landed.z);
            if (!ray_hits_walkable(world, corner + up(2.0f), corner - up(16.0f))) return bottom;
        }
    if ((point_contents(world, landed + up(4.0f)) & ~allowed_contents) != 0) return bottom;
    return landed;
}

}  // namespace orr
