// Checks the save restore makes of where the saved player stands: whether
// the saved position is blocked, and whether a nearby spot can be reached on
// foot from it.
#pragma once

#include <span>

#include "collision/collision_world.hpp"
#include "records/game_json.hpp"

namespace orr::save {

struct CandidateSpot {
    Vec3 position = Vec3(0.0f);
    bool excluded = false;
};

// An entity with an active flag and an inline-model shape.
struct MovingSolid {
    bool active = false;
    const ModelShape* shape = nullptr;
};

// No level controller decides yet: a flying view is never blocked, else the
// actor box at the saved feet starts in solid.
bool saved_position_blocked(const Game& game, const CollisionWorld& collision, bool flying);

// Within 18 units of height and 48 across, the box fits at the spot and
// sweeps there, and every 12 units of the way has walkable ground within 24
// below, no liquid or other contents, and no active moving solid.
bool reachable_on_foot(Vec3 feet, const CandidateSpot& spot, const CollisionWorld& collision,
                       std::span<const MovingSolid> solids);

}  // namespace orr::save
