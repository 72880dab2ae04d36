#include "interaction/use_prompts.hpp"

#include <cmath>

#include "interaction/doors.hpp"

namespace orr::interaction {

std::optional<std::string> current_use_prompt(const World& world, const CollisionWorld& collision, Vec3 eye,
                                              Vec3 view) {
    if (auto text = first_answer(world.controllers,
                                 [&](const LevelController& c) { return c.use_prompt(collision, eye, view); })) {
        return text;
    }
    auto door = find_door_to_use(world, collision, eye, view);
    if (!door) return std::nullopt;
    const WorldDoor& found = world.doors[*door];
    if (found.locked) return std::string(PROMPT_DOOR_LOCKED);
    // Above 1 here, at least 1 for the use itself: a door at exactly 1 reads "open" and closes.
    if (std::fabs(found.target) > 1.0f) return std::string(PROMPT_CLOSE_DOOR);
    return std::string(PROMPT_OPEN_DOOR);
}

std::optional<std::uint64_t> resolve_use_prompt(const World& world, const CollisionWorld& collision, Vec3 eye,
                                                Vec3 view) {
    if (current_use_prompt(world, collision, eye, view) != PROMPT_OPEN_DOOR) return std::nullopt;
    if (auto id = first_answer(world.controllers,
                               [&](const LevelController& c) { return c.use_target(collision, eye, view); })) {
        return id;
    }
    auto door = find_door_to_use(world, collision, eye, view);
    if (!door) return std::nullopt;
    return world.doors[*door].entity;
}

}  // namespace orr::interaction
