#include "interaction/world_flags.hpp"

namespace orr::interaction {

bool entity_enabled(const World& world, std::uint64_t id) {
    const auto& entities = world.events.state().entities;
    auto it = entities.find(id);
    return it != entities.end() && it->second.enabled;
}

std::vector<ModelShape> active_door_shapes(const World& world) {
    std::vector<ModelShape> shapes;
    for (const WorldDoor& door : world.doors) {
        if (door.enabled && entity_enabled(world, door.entity)) shapes.push_back(door.shape);
    }
    return shapes;
}

std::vector<ModelShape> controller_context(const World& world, std::size_t controller) {
    std::vector<ModelShape> shapes = active_door_shapes(world);
    for (std::size_t i = 0; i < world.controllers.size(); ++i) {
        if (i == controller) continue;
        for (ModelShape& shape : world.controllers[i].controller->collision_shapes()) shapes.push_back(std::move(shape));
    }
    return shapes;
}

void refresh_interaction_flags(World& world, CollisionWorld& collision) {
    replace_camera_shapes(collision,
                          collect_every(world.controllers, [](const LevelController& c) { return c.collision_shapes_b(); }));
    replace_extra_shapes(collision,
                         collect_every(world.controllers, [](const LevelController& c) { return c.collision_shapes_c(); }));
    call_every(world.controllers, [&](LevelController& c) { c.adjust_collision(collision, world); });
    std::vector<ModelShape> shapes = active_door_shapes(world);
    for (ModelShape& shape : collect_every(world.controllers, [](const LevelController& c) {
             return c.collision_shapes();
         })) {
        shapes.push_back(std::move(shape));
    }
    replace_model_shapes(collision, std::move(shapes));
    if (!world.controllers.empty()) {
        replace_liquid_volumes(
            collision, collect_every(world.controllers, [](const LevelController& c) { return c.collision_handles(); }));
    }
}

bool world_is_busy(const World& world) {
    return first_answer(world.controllers, [](const LevelController& c) { return c.is_busy(); });
}

}  // namespace orr::interaction
