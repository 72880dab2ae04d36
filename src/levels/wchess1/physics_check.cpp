#include "levels/wchess1/physics_check.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "collision/box_trace.hpp"
#include "collision/collision_world.hpp"
#include "level/spawn_points.hpp"
#include "core/vector_text.hpp"
#include "traversal/player_body.hpp"
#include "traversal/spawn_points.hpp"

namespace orr {

namespace {

enum class Wish : std::uint8_t { None, Forward, Right };

struct Segment {
    std::string_view label;
    std::uint32_t ticks;
    Wish wish;
    bool jump;
};

constexpr std::array<Segment, 5> SEGMENTS{{
    {"settle", 120, Wish::None, false},
    {"walk", 360, Wish::Forward, false},
    {"wall", 180, Wish::Right, false},
    {"jump", 120, Wish::None, true},
    {"rest", 120, Wish::None, false},
}};

constexpr std::uint32_t TOTAL_TICKS = 900;
static_assert([] {
    std::uint32_t sum = 0;
    for (const Segment& s : SEGMENTS) sum += s.ticks;
    return sum;
}() == TOTAL_TICKS);
constexpr float FALL_MARGIN = 128.0f;
constexpr float MEANINGFUL_PROGRESS = 50.0f;

Vec2 wish_direction(Wish wish, float yaw) {
    switch (wish) {
        case Wish::Forward:
            return Vec2(std::cos(yaw), std::sin(yaw));
        case Wish::Right:
            return Vec2(std::sin(yaw), -std::cos(yaw));
        case Wish::None:
            break;
    }
    return Vec2(0.0f);
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float distance(Vec3 a, Vec3 b) { return length3(a - b); }

float horizontal_distance(Vec3 a, Vec3 b) { return length2(Vec2(a.x - b.x, a.y - b.y)); }

}  // namespace

Result<void> run_physics_check(const BspMap& map, const std::function<Result<void>(std::string_view)>& print) {
    const CollisionWorld world = TRY(build_collision_world(map, PLAYER_SOLID_MASK));
    const SpawnPoint start = default_spawn_point(map);
    std::optional<Player> spawned = spawn_player_motion_at(world, start.position);
    if (!spawned) return Error("No clear player body at map spawn");
    Player body = std::move(*spawned);

    const Vec3 start_feet = body.feet;
    const float lowest = world.bounds.mins.z - FALL_MARGIN;
    float apex = -std::numeric_limits<float>::infinity();
    for (const Segment& segment : SEGMENTS) {
        const Vec3 segment_start = body.feet;
        for (std::uint32_t tick = 0; tick < segment.ticks; ++tick) {
            MoveInput input;
            input.wish = wish_direction(segment.wish, start.yaw);
            input.jump = segment.jump && tick == 0;
            step_player_body(body, world, input);
            if (!finite(body.feet) || !finite(body.velocity))
                return Error(fmt::format("Non-finite state in {}", segment.label));
            if (!is_actor_box_clear(world, body.feet))
                return Error(fmt::format("Body penetrated collision during {} tick {}: {}", segment.label, tick,
                                         vec3_plain_text(body.feet)));
            if (!(body.feet.z > lowest)) return Error(fmt::format("Fell out of world during {}", segment.label));
            if (segment.jump && body.feet.z > apex) apex = body.feet.z;
        }
        TRY(print(fmt::format("{}: feet={}, moved={:.2f}, grounded={}, jumps={}, landings={}\n", segment.label,
                              vec3_plain_text(body.feet), distance(body.feet, segment_start), body.grounded, body.jumps,
                              body.landings)));
    }

    if (horizontal_distance(body.feet, start_feet) <= MEANINGFUL_PROGRESS)
        return Error("Player could not make meaningful progress");
    if (!body.grounded || body.jumps != 1 || body.landings <= 1) return Error("Jump/landing route incomplete");
    TRY(print(fmt::format("PASS: {} fixed ticks, no solid overlap, jump apex {:.2f}, {} brush hulls + {} patch "
                          "facets.\n",
                          TOTAL_TICKS, apex, world.brush_piece_count, world.patch_piece_count)));
    return ok();
}

}  // namespace orr
