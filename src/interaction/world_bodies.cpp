#include "interaction/world_bodies.hpp"

#include <cmath>
#include <numbers>

namespace orr::interaction {

namespace {

constexpr float CARD_GUARD_PUSH = 2.5f;
constexpr float LADYBUG_PUSH = 3.3333333f;
constexpr int RING_POINTS = 24;
constexpr float FLOOR_NORMAL_Z = 0.65f;
constexpr float SEARCH_REACH = 1024.0f;

const LevelEntity* find_fulcrum(std::span<const LevelEntity> entities, std::uint64_t id) {
    for (const LevelEntity& entity : entities) {
        if (entity.id != id) continue;
        return entity.class_name == "func_fulcrum" && entity.solid ? &entity : nullptr;
    }
    return nullptr;
}

bool meets_floor(const Trace& trace) {
    return !trace.start_solid && trace.fraction < 1.0f && trace.normal.z >= FLOOR_NORMAL_Z;
}

}  // namespace

std::vector<WorldSolid> world_body_solids(std::span<const WorldBody> bodies) {
    std::vector<WorldSolid> solids;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const WorldBody& body = bodies[i];
        if (!body.active || !body.alive || !(body.health > 0.0f)) continue;
        const float s = body.scale;
        WorldSolid solid{WORLD_BODY_ID_BASE + i, body.position, Vec3(0.0f)};
        if (body.kind == BODY_CARD_GUARD) {
            solid.centre += Vec3(0.0f, 0.0f, 40.0f * s);
            solid.half_extents = Vec3(24.0f * s, 24.0f * s, 40.0f * s);
        } else if (body.kind == BODY_BOOJUM) {
            solid.centre += Vec3(0.0f, 0.0f, 36.0f);
            solid.half_extents = Vec3(24.0f, 24.0f, 28.0f);
        } else {
            solid.centre += Vec3(0.0f, 0.0f, 32.0f * s);
            solid.half_extents = Vec3(32.0f * s);
        }
        solids.push_back(solid);
    }
    return solids;
}

std::optional<std::string> push_world_impulse(std::span<WorldBody> bodies, const Hit& hit) {
    if (hit.target < WORLD_BODY_ID_BASE || hit.target - WORLD_BODY_ID_BASE >= bodies.size()) return std::nullopt;
    WorldBody& body = bodies[hit.target - WORLD_BODY_ID_BASE];
    if (!body.active || !body.alive) return std::nullopt;
    const bool guard_or_boojum = body.kind == BODY_CARD_GUARD || body.kind == BODY_BOOJUM;
    if (!guard_or_boojum && body.kind > 1) return std::nullopt;
    return take_body_hit(body, hit, guard_or_boojum ? CARD_GUARD_PUSH : LADYBUG_PUSH);
}

std::vector<RingLine> body_ring_lines(const WorldBody& body) {
    std::vector<RingLine> lines;
    if (body.kind > 1) return lines;
    const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(RING_POINTS);
    for (const ShockRing& ring : body.rings) {
        const float r = 250.0f * ring.age + 12.0f;
        const Vec4 colour(1.0f, 0.65f, 0.15f, 0.8f * (1.0f - ring.age / 0.6f));
        auto around = [&](int k, float radius, float rise) {
            const float a = step * static_cast<float>(k);
            return ring.centre + Vec3(std::cos(a) * radius, std::sin(a) * radius, rise);
        };
        for (int k = 0; k < RING_POINTS; ++k) lines.push_back({around(k, r, 0.0f), around(k + 1, r, 0.0f), colour});
        for (int k = 0; k < RING_POINTS; ++k) {
            const float rise = static_cast<float>(k % 5 - 2) * 0.2f * r;
            lines.push_back({ring.centre, around(k, r * 0.5f, rise), colour});
        }
    }
    return lines;
}

std::optional<Vec3> fulcrum_landing(std::span<const LevelEntity> entities, std::uint64_t id, Vec3 point) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return std::nullopt;
    const LevelEntity* fulcrum = find_fulcrum(entities, id);
    if (!fulcrum) return std::nullopt;
    const float h = fulcrum->height;
    const float centre = ACTOR_HALF_EXTENTS.z;
    const Trace trace = trace_box_vs_model(fulcrum->shape, Vec3(point.x, point.y, h + SEARCH_REACH + centre),
                                           Vec3(point.x, point.y, h - SEARCH_REACH + centre), ACTOR_HALF_EXTENTS);
    if (!meets_floor(trace)) return std::nullopt;
    return Vec3(point.x, point.y, h + SEARCH_REACH - 2.0f * SEARCH_REACH * trace.fraction);
}

bool stands_on_fulcrum(std::span<const LevelEntity> entities, std::uint64_t id, const Player& body) {
    if (!body.grounded) return false;
    const LevelEntity* fulcrum = find_fulcrum(entities, id);
    if (!fulcrum) return false;
    const float centre = ACTOR_HALF_EXTENTS.z;
    return meets_floor(trace_box_vs_model(fulcrum->shape, body.feet + Vec3(0.0f, 0.0f, centre),
                                          body.feet + Vec3(0.0f, 0.0f, centre - 3.0f), ACTOR_HALF_EXTENTS));
}

}  // namespace orr::interaction
