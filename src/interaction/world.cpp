#include "interaction/world.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "bsp/entity_placements.hpp"
#include "bsp/entity_values.hpp"
#include "core/float.hpp"
#include "core/std_output.hpp"
#include "interaction/level_entrance.hpp"
#include "interaction/world_rules.hpp"

namespace orr::interaction {
namespace {

std::optional<float> finite_value(const MapEntity& entity, std::string_view key) {
    auto text = entity_value(entity, key);
    if (!text) return std::nullopt;
    auto value = parse_entity_float(*text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

std::string text_or_empty(const MapEntity& entity, std::string_view key) {
    return std::string(entity_value(entity, key).value_or(std::string_view()));
}

std::optional<std::string> optional_text(const MapEntity& entity, std::string_view key) {
    if (auto v = entity_value(entity, key)) return std::string(*v);
    return std::nullopt;
}

Vec3 model_mid(const BspModel& model) { return (model.mins + model.maxs) * 0.5f; }

Result<WorldDoor> make_door(const BspMap& map, std::size_t index, std::uint32_t model, Vec3 origin) {
    const MapEntity& entity = map.entities[index];
    WorldDoor door;
    door.name = text_or_empty(entity, "targetname");
    door.sound_move = optional_text(entity, "sound_move");
    door.shape = TRY(build_inline_model_shape(map, model, origin, QUAT_IDENTITY, false));
    door.entity = index;
    door.model = model;
    door.origin = origin;
    door.centre = origin + model_mid(map.models[model]);
    door.time = std::min(std::max(finite_value(entity, "time").value_or(1.0f), 0.1f), 20.0f);
    const auto flags = finite_value(entity, "spawnflags");
    door.locked = flags && (static_cast<std::uint32_t>(saturating_cast<std::int32_t>(*flags)) & DOOR_LOCKED_FLAG);
    return door;
}

std::optional<TeleportTo> teleport_destination(const std::vector<MapEntity>& entities, std::string_view target) {
    for (const MapEntity& other : entities) {
        if (entity_value(other, "targetname") != target) continue;
        if (entity_value(other, "classname") != std::string_view("func_teleportdest")) continue;
        auto origin_text = entity_value(other, "origin");
        auto origin = origin_text ? parse_entity_vector(*origin_text) : std::nullopt;
        if (!origin) continue;
        // In double, then rounded once: "90" lands on 1.5707963, not a step above.
        const double degrees = finite_value(other, "angle").value_or(0.0f);
        return TeleportTo{*origin, static_cast<float>(degrees * 0.017453292)};
    }
    return std::nullopt;
}

// The kind a trigger entity makes, or none when it is left out.
std::optional<TriggerKind> trigger_kind(const std::vector<MapEntity>& entities, const MapEntity& entity,
                                        std::string_view classname) {
    if (classname == "trigger_hurt") {
        float damage = finite_value(entity, "damage").value_or(10.0f);
        if (auto set = finite_value(entity, "setdamage")) damage = *set;
        return Hurt{std::min(std::max(damage, 0.0f), 10000.0f)};
    }
    if (classname == "trigger_fall") return Fall{};
    if (classname == "trigger_once" || classname == "trigger_multiple") {
        if (auto thread = entity_value(entity, "thread")) return Thread{std::string(*thread)};
        if (entity_value(entity, "target")) return Thread{};
        return std::nullopt;
    }
    if (classname == "trigger_teleport") {
        auto target = entity_value(entity, "target");
        if (!target) return std::nullopt;
        if (auto destination = teleport_destination(entities, *target)) return *destination;
        return std::nullopt;
    }
    if (classname == "trigger_catmessage") {
        if (auto target = entity_value(entity, "target")) return CatMessage{std::string(*target)};
        return std::nullopt;
    }
    if (classname == "trigger_changelevel") {
        auto text = entity_value(entity, "map");
        auto level = text ? parse_level_entrance(*text) : std::nullopt;
        if (!level) return std::nullopt;
        return ChangeLevel{std::move(level->map), std::move(level->entrance)};
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::uint32_t> inline_model_index(const MapEntity& entity, std::uint64_t model_count) {
    auto text = entity_value(entity, "model");
    if (!text) return std::nullopt;
    auto number = inline_model_number(*text, std::min<std::uint64_t>(model_count, UINT32_MAX));
    if (!number || *number == 0) return std::nullopt;
    return static_cast<std::uint32_t>(*number);
}

event::EntityCatalog index_map_entities(const std::vector<MapEntity>& entities) {
    event::EntityCatalog catalog;
    catalog.definitions.reserve(entities.size());
    for (std::size_t i = 0; i < entities.size(); ++i) {
        const MapEntity& entity = entities[i];
        event::EntityDefinition definition;
        definition.id = i;
        for (std::string_view key : {"targetname", "spawntargetname"}) {
            auto name = entity_value(entity, key);
            if (!name || name->empty()) continue;
            if (std::find(definition.names.begin(), definition.names.end(), *name) != definition.names.end()) continue;
            definition.names.emplace_back(*name);
            catalog.names[std::string(*name)].push_back(i);
        }
        definition.class_name = text_or_empty(entity, "classname");
        definition.model = text_or_empty(entity, "model");
        catalog.definitions.push_back(std::move(definition));
    }
    return catalog;
}

Result<World> build_world_from_entities(const BspMap& map) {
    std::vector<WorldDoor> doors;
    std::vector<TriggerVolume> triggers;
    for (std::size_t i = 0; i < map.entities.size(); ++i) {
        const MapEntity& entity = map.entities[i];
        const auto model = inline_model_index(entity, map.models.size());
        if (!model) continue;
        const std::string_view classname = entity_value(entity, "classname").value_or(std::string_view());
        const Vec3 origin = entity_origin_or_zero(entity);
        if (classname == "func_rotatingdoor") {
            doors.push_back(TRY(make_door(map, i, *model, origin)));
            continue;
        }
        auto kind = trigger_kind(map.entities, entity, classname);
        if (!kind) continue;
        TriggerVolume volume;
        volume.name = text_or_empty(entity, "targetname");
        volume.target = optional_text(entity, "target");
        volume.kind = std::move(*kind);
        volume.shape = TRY(build_inline_model_shape(map, *model, origin, QUAT_IDENTITY, false));
        volume.entity = i;
        volume.bounds = {map.models[*model].mins + origin, map.models[*model].maxs + origin};
        volume.health = finite_value(entity, "health").value_or(0.0f);
        volume.once = classname == "trigger_once";
        triggers.push_back(std::move(volume));
    }
    report_line(StdStream::Out,
                fmt::format("World interactions: {} doors, {} trigger volumes (script threads remain pending)\n",
                            doors.size(), triggers.size()));
    // A blank runtime until the rules are installed over it.
    event::WorldEvents events = TRY(event::build_world_events(index_map_entities(map.entities), {}, {}, {}));
    World world{.map = {}, .gym_lever = std::nullopt, .doors = std::move(doors), .triggers = std::move(triggers),
                .events = std::move(events)};
    TRY(install_world_events(world, map));
    return world;
}

void dispatch_controllers(World& world, Stats& stats, Player& player) {
    call_every(world.controllers, [&](LevelController& c) { c.on_player_stats(stats, player); });
    for (WorldDoor& door : world.doors) {
        auto locked = first_answer(world.controllers, [&](const LevelController& c) {
            return c.door_locked(door.entity);
        });
        if (!locked) continue;
        door.locked = *locked;
        if (*locked) door.target = 0.0f;
    }
}

void apply_level_controller_overrides(World& world, std::vector<KeyedEntry>& entries) {
    for (KeyedEntry& entry : entries) {
        auto answer = first_answer(world.controllers, [&](const LevelController& c) {
            return c.override_for_key(entry.key);
        });
        if (!answer) continue;
        entry.value = answer->first;
        entry.number = answer->second;
    }
}

}  // namespace orr::interaction
