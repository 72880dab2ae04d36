// What the world publishes each frame for the renderer and the solid tests,
// and small queries on the same data.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "interaction/world.hpp"

namespace orr::interaction {

// The moving brush models of the frame in source order: the doors in use,
// then each controller's own; the renderer takes the first for a model.
std::vector<ModelPlacement> collect_model_transforms(const World& world);

// Appends the controllers' NPC boxes (only their own block's ids when they
// have one) and the switch volumes' boxes.
void collect_world_solids(const World& world, std::vector<WorldSolid>& out);

// A check arriving on a map tells every controller of the visit.
void announce_visit(World& world, std::string_view map, std::optional<std::string_view> entrance);

// The first entry whose id (2,000,000 + index) names a thread volume of that
// thread; entries naming no volume are passed over.
template <class Entry>
const Entry* find_thread_trigger(std::span<const Entry> entries, const World& world, std::string_view thread) {
    for (const Entry& entry : entries) {
        const std::uint64_t id = entry.first;
        if (id < TRIGGER_ID_BASE || id - TRIGGER_ID_BASE >= world.triggers.size()) continue;
        const auto* own = std::get_if<Thread>(&world.triggers[id - TRIGGER_ID_BASE].kind);
        if (own && own->name == thread) return &entry;
    }
    return nullptr;
}

// The hub-area gate of a volume: with no school on the map, only a level
// change to "potears1".
bool area_gates_trigger(const World& world, const TriggerVolume& volume);

// Whether feet there touch a hazard: a level's own contact volume, or an
// enabled hurt or fall volume.
bool find_player_contact(const World& world, Vec3 feet);

}  // namespace orr::interaction
