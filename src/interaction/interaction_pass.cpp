#include "interaction/interaction_pass.hpp"

#include <set>

#include "interaction/doors.hpp"
#include "interaction/world_flags.hpp"

namespace orr::interaction {

Result<InteractionOutcome> update_world_interactions(World& world, float dt, const BspMap& map,
                                                     CollisionWorld& collision, Player& player, Vec3 view, bool use) {
    if (!(dt > 0.0f)) return InteractionOutcome{};
    InteractionOutcome outcome =
        merge_outcomes(world.controllers, [](LevelController& c) { return c.tick_outcome(); });
    const Player* players[] = {&player};
    apply_area_door_locks(world, players);
    append_text_entries(outcome, merge_outcomes(world.controllers, [&](LevelController& c) {
                            return c.interaction_outcome(collision, player, view, use);
                        }));
    if (use) {
        if (auto lever = use_gym_lever(world, collision, player, view)) {
            append_text_entries(outcome, std::move(*lever));
        } else {
            std::set<std::uint64_t> handled;
            append_text_entries(outcome, use_door(world, collision, player, view, handled));
        }
    }
    TRY(step_doors(world, dt, map, players));
    refresh_interaction_flags(world, collision);
    return outcome;
}

}  // namespace orr::interaction
