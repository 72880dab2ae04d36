#include "traversal/bodies.hpp"

#include <cmath>
#include <optional>

#include "bsp/entity_values.hpp"
#include "core/rotation.hpp"

namespace orr {
namespace {

Vec3 up(float z) { return Vec3(0.0f, 0.0f, z); }

Trace three_unit_probe(const ModelShape& shape, Vec3 feet) {
    return trace_box_vs_model(shape, feet + up(28.0f), feet + up(25.0f), ACTOR_HALF_EXTENTS);
}

}  // namespace

float rotation_yaw(const Quat& q) {
    return std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
}

Result<void> place_player_body_at(Player& body, const CollisionWorld& world, const Transform& spot) {
    const Vec3 s = spot.translation;
    const Vec3 c = s + up(28.0f);
    if (trace_box(world, c, c, ACTOR_HALF_EXTENTS).start_solid)
        return Error("Cinematic endpoint obstructed: " + vec3_text(s));
    const Trace ground = trace_box(world, c, s + up(28.0f - 8.0f), ACTOR_HALF_EXTENTS);
    float z = s.z;
    if (!ground.start_solid && ground.fraction < 1.0f && ground.normal.z > 0.65f) {
        body.grounded = true;
        body.ground_normal = ground.normal;
        z = s.z - 8.0f * ground.fraction;
    } else {
        body.grounded = false;
        body.ground_normal = Vec3(0.0f, 0.0f, 1.0f);
    }
    body.feet = Vec3(s.x, s.y, z);
    body.velocity = Vec3(0.0f);
    body.script_motion = 0;
    body.script_facing = rotation_yaw(spot.rotation);
    body.climb.reset();
    if (body.ledge) {
        body.ledge.reset();
        body.ledge_cooldown = 0.5f;
    }
    body.rope.reset();
    body.rope_cooldown = 0.5f;
    body.immersion = liquid_level_at(world, body.feet);
    body.swimming = body.immersion.level >= 2;
    return {};
}

bool on_model_floor(const ModelShape& shape, Vec3 feet) {
    const Trace t = three_unit_probe(shape, feet);
    return !t.start_solid && t.fraction < 1.0f && t.normal.z > 0.65f;
}

bool stands_on_model(const CollisionWorld& world, const ModelShape& shape, Vec3 feet, bool pure_lift) {
    const Trace model = three_unit_probe(shape, feet);
    if (model.start_solid || !(model.fraction < 1.0f) || !(model.normal.z > 0.65f)) return false;
    const float d = model.fraction;
    const Trace w = trace_box(world, feet + up(28.0f), feet + up(25.0f), ACTOR_HALF_EXTENTS);
    const float f = w.fraction;
    if (f == 1.0f) return true;
    if (w.start_solid || f > d + 0.001f || w.normal.z <= 0.65f) return true;
    return pure_lift && std::fabs(f - d) <= 0.001f;
}

bool carry_bodies_with_model(const CollisionWorld& world, const ModelShape& shape_before,
                             const ModelShape& shape_after, const Transform& pose_before,
                             const Transform& pose_after, bool carry, std::span<Player* const> bodies) {
    const Quat& qb = pose_before.rotation;
    const Quat& qa = pose_after.rotation;
    const Vec3 tb = pose_before.translation, ta = pose_after.translation;
    const bool pure_lift = ta.z > tb.z && ta.x == tb.x && ta.y == tb.y && qa.x == qb.x && qa.y == qb.y &&
                           qa.z == qb.z && qa.w == qb.w;
    const Quat turn = quat_product(qa, quat_xyzw(-qb.x, -qb.y, -qb.z, qb.w));

    std::vector<std::optional<FloorHit>> records;
    records.reserve(bodies.size());
    for (Player* body : bodies) {
        const Vec3 feet = body->feet;
        const Vec3 centre = feet + up(28.0f);
        if (carry && body->velocity.z <= 1.0f && stands_on_model(world, shape_before, feet, pure_lift)) {
            const Vec3 carried = rotate_vector(turn, feet - tb) + ta;
            const auto floor = find_floor_on_model(shape_after, carried);
            if (!floor) return false;
            const Vec3 target = floor->feet + up(28.0f);
            const Trace move = trace_box(world, centre, target, ACTOR_HALF_EXTENTS);
            if (move.start_solid || move.fraction < 1.0f) return false;
            if (trace_box(world, target, target, ACTOR_HALF_EXTENTS).start_solid) return false;
            records.push_back(floor);
            continue;
        }
        const Trace overlap = trace_box_vs_model(shape_after, centre, centre, ACTOR_HALF_EXTENTS);
        if (overlap.start_solid || overlap.fraction < 1.0f) return false;
        records.push_back(std::nullopt);
    }
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        if (!records[i]) continue;
        bodies[i]->feet = records[i]->feet;
        bodies[i]->grounded = true;
        bodies[i]->ground_normal = records[i]->normal;
    }
    return true;
}

std::array<bool, 6> probe_clear_heights(const std::array<float, 6>& heights, const CollisionWorld& world, Vec3 base,
                                        Vec3 offset, Vec3 half) {
    std::array<bool, 6> out{};
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const Vec3 at = base + offset + up(heights[i]);
        out[i] = !trace_box(world, at, at, half).start_solid;
    }
    return out;
}

std::vector<Vec3> collect_raised_path_points(std::span<const MapEntity> entities, const CollisionWorld& world) {
    std::vector<Vec3> out;
    for (const MapEntity& e : entities) {
        const auto classname = e.find("classname");
        if (classname == e.end() || (classname->second != "info_pathnode" && classname->second != "info_waypoint"))
            continue;
        const auto origin_text = e.find("origin");
        if (origin_text == e.end()) continue;
        const auto origin = parse_entity_vector(origin_text->second);
        if (!origin) continue;
        const auto floor = find_floor_below(world, *origin + up(24.0f), up(28.0f), ACTOR_HALF_EXTENTS, 128.0f);
        if (floor && floor->z > 1500.0f && floor->y < 5800.0f) out.push_back(*floor);
    }
    return out;
}

bool light_visible(const CollisionWorld& world, Vec3 viewer, Vec3 light) {
    return trace_box(world, viewer, light, Vec3(0.0f)).fraction >= 0.995f;
}

}  // namespace orr
