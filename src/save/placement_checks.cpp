#include "save/placement_checks.hpp"

#include <algorithm>
#include <cmath>

#include "collision/box_trace.hpp"

namespace orr::save {

namespace {

constexpr float MAX_STEP_HEIGHT = 18.0f;
constexpr float MAX_REACH = 48.0f;
constexpr float WALK_STEP = 12.0f;
constexpr float PROBE_TOP = 28.0f;
constexpr float PROBE_BOTTOM = 4.0f;
constexpr float WALKABLE_NORMAL_Z = 0.65f;

bool point_blocked(Vec3 p, const CollisionWorld& collision, std::span<const MovingSolid> solids) {
    const Trace ground = trace_box(collision, p + Vec3(0.0f, 0.0f, PROBE_TOP), p + Vec3(0.0f, 0.0f, PROBE_BOTTOM),
                                   ACTOR_HALF_EXTENTS);
    if (!(ground.fraction < 1.0f) || ground.start_solid || !(ground.normal.z > WALKABLE_NORMAL_Z)) return true;
    if (point_contents(collision, p + Vec3(0.0f, 0.0f, 1.0f)) != 0) return true;
    const Vec3 centre = p + Vec3(0.0f, 0.0f, ACTOR_CENTRE_HEIGHT);
    for (const MovingSolid& solid : solids) {
        if (solid.active && solid.shape && trace_box_vs_model(*solid.shape, centre, centre, ACTOR_HALF_EXTENTS).start_solid) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool saved_position_blocked(const Game& game, const CollisionWorld& collision, bool flying) {
    if (flying) return false;
    return !is_actor_box_clear(collision, game.player.feet);
}

bool reachable_on_foot(Vec3 feet, const CandidateSpot& spot, const CollisionWorld& collision,
                       std::span<const MovingSolid> solids) {
    if (spot.excluded) return false;
    const Vec3 to = spot.position;
    const float across = std::hypot(to.x - feet.x, to.y - feet.y);
    if (!(std::fabs(to.z - feet.z) <= MAX_STEP_HEIGHT) || !(across <= MAX_REACH)) return false;
    if (!is_actor_box_clear(collision, to)) return false;
    const Trace sweep = trace_actor_box(collision, feet, to);
    if (sweep.start_solid || sweep.fraction < 1.0f) return false;
    const float distance = length3(to - feet);
    const int steps = std::max(1, static_cast<int>(std::ceil(distance / WALK_STEP)));
    for (int i = 0; i <= steps; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        if (point_blocked(feet + (to - feet) * f, collision, solids)) return false;
    }
    return true;
}

}  // namespace orr::save
