#include "interaction/world_queries.hpp"

#include "core/rotation.hpp"
#include "interaction/trigger_volumes.hpp"
#include "interaction/world_flags.hpp"

namespace orr::interaction {

std::vector<ModelPlacement> collect_model_transforms(const World& world) {
    std::vector<ModelPlacement> placements;
    for (const WorldDoor& door : world.doors) {
        if (!door.enabled || !entity_enabled(world, door.entity)) continue;
        placements.push_back(
            {door.model, Transform{quat_from_euler_degrees(Vec3(0.0f, 0.0f, door.angle)), door.origin}});
    }
    for (ModelPlacement& placement :
         collect_every(world.controllers, [](const LevelController& c) { return c.world_entities(); })) {
        placements.push_back(std::move(placement));
    }
    return placements;
}

void collect_world_solids(const World& world, std::vector<WorldSolid>& out) {
    for (const ControllerEntry& entry : world.controllers) {
        for (const WorldSolid& box : entry.controller->npc_list()) {
            if (entry.id_base && !entry.holds_id(box.id)) continue;
            out.push_back(box);
        }
    }
    for (std::size_t i = 0; i < world.triggers.size(); ++i) {
        if (auto target = switch_target(world, i)) out.push_back({target->id, target->centre, target->half_size});
    }
}

void announce_visit(World& world, std::string_view map, std::optional<std::string_view> entrance) {
    call_every(world.controllers, [&](LevelController& c) { c.on_enter(map, entrance); });
}

bool area_gates_trigger(const World&, const TriggerVolume& volume) {
    const auto* change = std::get_if<ChangeLevel>(&volume.kind);
    return change && change->map == "potears1";
}

bool find_player_contact(const World& world, Vec3 feet) {
    if (first_answer(world.controllers, [&](const LevelController& c) { return c.touches_contact(feet); })) return true;
    const Vec3 centre = feet + Vec3(0.0f, 0.0f, 28.0f);
    for (const TriggerVolume& volume : world.triggers) {
        if (!std::holds_alternative<Hurt>(volume.kind) && !std::holds_alternative<Fall>(volume.kind)) continue;
        if (!entity_enabled(world, volume.entity)) continue;
        const Trace hit = trace_box_vs_model(volume.shape, centre, centre, ACTOR_HALF_EXTENTS);
        if (hit.start_solid || hit.fraction < 1.0f) return true;
    }
    return false;
}

}  // namespace orr::interaction
