#include "traversal/saved_movement.hpp"

#include <fmt/format.h>

#include <cmath>

#include "traversal/world_helpers.hpp"
#include "traversal/body_moves.hpp"

namespace orr {
namespace {

bool finite(float v) { return std::isfinite(v); }
bool finite(double v) { return std::isfinite(v); }
bool finite(Vec2 v) { return finite(v.x) && finite(v.y); }
bool finite(Vec3 v) { return finite(v.x) && finite(v.y) && finite(v.z); }
template <class T>
bool in_range(T v, T lo, T hi) {
    return v >= lo && v <= hi;
}

}  // namespace

Result<void> validate_saved_motion(const Player& b) {
    if (!in_range(b.ledge_cooldown, 0.0f, 0.5f)) return Error("Invalid ledge release timer");
    if (b.ledge) {
        const Hang& h = *b.ledge;
        const float forward = length2(h.forward);
        const bool contact = finite(h.start) && finite(h.top) && finite(h.forward) &&
                             std::fabs(forward - 1.0f) < 0.001f && in_range(h.elapsed, 0.0f, PULL_UP_SECONDS) &&
                             std::fabs(h.side) <= 1.0f && std::fabs(h.top - h.start.z - HANG_DROP) < 0.1f;
        if (!contact) return Error("Invalid saved ledge contact");
        if (b.rope || b.script_motion != 0 || b.climb || b.grounded || b.swimming)
            return Error("Conflicting saved ledge state");
    }
    if (!(finite(b.breath.submerged) && in_range(b.breath.submerged, 0.0, 86400.0) && finite(b.breath.next_hurt) &&
          in_range(b.breath.next_hurt, 0.0, 86401.0)))
        return Error("Invalid saved breath");
    bool restraint = in_range(b.updraft_time, 0.0f, 0.1f) && in_range(b.rope_cooldown, 0.0f, 0.5f) &&
                     in_range(b.knockback_time, 0.0f, 0.25f);
    if (b.rope)
        restraint = restraint && finite(b.rope->length) && in_range(b.rope->length, 32.0f, 10000.0f) &&
                    std::fabs(b.rope->rise) <= 1.0f;
    if (!restraint) return Error("Invalid saved movement restraint");
    // Also the fields the step relies on being finite (feet and the climb
    // record of the last mantle), so a restored body cannot carry NaN along.
    const bool state = b.script_motion < 4 && finite(b.script_facing) && length3(b.velocity) <= 10000.0f &&
                       finite(b.ground_normal) && dot3(b.ground_normal, b.ground_normal) <= 1.01f &&
                       b.immersion.level < 4 && b.liquid_damage >= 0.0f && finite(b.feet) &&
                       finite(b.landing_speed) && finite(b.climb_height) && finite(b.climb_direction);
    if (!state)
        return Error(fmt::format("Invalid saved movement state: velocity {}, ground {}, motion {}, facing {}, water {}, "
                                 "damage {}",
                                 vec3_text(b.velocity), vec3_text(b.ground_normal), b.script_motion, b.script_facing,
                                 b.immersion.level, b.liquid_damage));
    if (b.climb) {
        const Climb& c = *b.climb;
        if (!(in_range(c.elapsed, 0.0f, CLIMB_SECONDS) && finite(c.start) && finite(c.raised) && finite(c.end)))
            return Error("Invalid saved climb");
    }
    return {};
}

bool saved_hang_matches(const Hang& hang, const CollisionWorld& world, Vec3 feet) {
    if (!hang.pulling) return length3(feet - hang.start) <= 0.1f;
    const auto path = plan_pull_up(hang, world);
    if (!path) return false;
    return length3(feet - pull_up_point(hang, *path, hang.elapsed)) <= 0.1f;
}

Result<void> restore_saved_hold(const Player& b, const CollisionWorld& world) {
    if (b.ledge) {
        const Hang& hang = *b.ledge;
        const LedgeGrip grip = ledge_grip_height(world, hang.start, hang.forward);
        if (!grip.found || !(std::fabs(grip.top - hang.top) <= 0.2f) || !saved_hang_matches(hang, world, b.feet) ||
            !is_actor_box_clear(world, b.feet))
            return Error("Saved ledge is unavailable");
    }
    if (b.rope) {
        const RopeEntity* rope = nullptr;
        if (!world.movement.flag)
            for (const RopeEntity& r : world.movement.ropes)
                if (r.entity == b.rope->id && r.flag) {
                    rope = &r;
                    break;
                }
        if (!rope) return Error("Saved rope is unavailable");
        const float hands = length3(b.feet + Vec3(0.0f, 0.0f, 40.0f) - rope->top);
        if (!(b.rope->length <= rope->length) || !(std::fabs(hands - b.rope->length) <= 0.1f) ||
            b.script_motion != 1 || b.climb)
            return Error("Saved rope grip is detached");
    }
    return {};
}

std::optional<std::string> traversal_prompt_text(const Player& body, const CollisionWorld& world) {
    if (body.ledge) return "Forward or Space pull up / A-D move along edge / Back or Ctrl let go";
    if (body.rope) return "E release rope / Space up / Ctrl down / WASD swing";
    if (find_world_body_near(world, body.feet + Vec3(0.0f, 0.0f, 48.0f), 76.0f)) return "E grab rope";
    return std::nullopt;
}

}  // namespace orr
