// The recovery record: the trail of safe footings the player left behind,
// and the spot a recovery puts her back on (the newest footing that still
// holds, else the level's entrance).
#pragma once

#include <cstddef>
#include <optional>

#include "records/game_json.hpp"
#include "traversal/player_body.hpp"

namespace orr {
struct CollisionWorld;
namespace interaction {
struct World;
}
}  // namespace orr

namespace orr::save {

inline constexpr std::size_t MAX_DEPARTURES = 32;
// Footings closer than this to the newest one, or to the player, are not used.
inline constexpr float FOOTING_SPACING = 48.0f;

// Once per walking frame. On safe ground (grounded, not climbing, not
// swimming, a standing spot free of hazards) the feet become the pending
// footing; off it, the pending footing joins the trail.
void update_recovery_trail(Recovery& trail, const CollisionWorld& collision, const interaction::World& world,
                           const Player& player, float yaw);
// Both empty: the next recovery uses the entrance.
void clear_recovery_trail(Recovery& trail);

struct RecoveryPlacement {
    Player player;
    float yaw = 0.0f;
    // On a footing of the trail rather than at the entrance.
    bool nearby = false;
};

// The pending footing joins the trail; the trail is walked from its newest
// footing back, each one passed removed, and the first more than 48 units
// from `feet` that is still standing ground outside every hazard gives a
// standing body 48 units above it. Else a standing body at the entrance's eye
// position; none when that spot is obstructed or in a hazard.
std::optional<RecoveryPlacement> find_recovery_placement(Recovery& trail, const CollisionWorld& collision,
                                                         const interaction::World& world, Vec3 feet,
                                                         Vec3 entrance_eye, float entrance_yaw);

}  // namespace orr::save
