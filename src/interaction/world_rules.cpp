#include "interaction/world_rules.hpp"

#include <fmt/format.h>

#include "bsp/entity_values.hpp"

namespace orr::interaction {
namespace {

std::string_view value_or_empty(const MapEntity& entity, std::string_view key) {
    return entity_value(entity, key).value_or(std::string_view());
}

bool is_plain_relay(const MapEntity& entity) {
    return value_or_empty(entity, "classname") == "trigger_relay" && !entity_value(entity, "thread");
}

// One activation for each known entity carrying the name, in directory order.
void send_to_named(std::vector<event::Action>& actions, const event::EntityCatalog& catalog,
                   const std::set<std::uint64_t>& known, std::string_view name, double delay = 0.0) {
    auto it = catalog.names.find(std::string(name));
    if (it == catalog.names.end()) return;
    for (std::uint64_t id : it->second) {
        if (!known.contains(id)) continue;
        actions.push_back(event::SendAction{event::EntityEvent{id, event::EventKind::Activate}, delay});
    }
}

const Thread* thread_of(const TriggerVolume& volume) { return std::get_if<Thread>(&volume.kind); }

bool starts_with_name(std::string_view name, std::string_view map, char separator) {
    return name.size() > map.size() + 1 && name.starts_with(map) && name[map.size()] == separator;
}

bool is_push_trigger(std::string_view map, std::string_view name) {
    if (map == "tower1") return name.starts_with("face") && name.ends_with("_push");
    if (map == "hedge3") return name == "bellow1push" || name == "bellow2push";
    if (map == "centipede2") return name == "ant_trigger1";
    if (map == "potears2") return name == "suck_push";
    if (map == "grounds1") return name == "gate_push";
    return false;
}

}  // namespace

TriggerView trigger_view(const TriggerVolume& volume) {
    TriggerView view;
    view.name = volume.name;
    if (volume.target) view.target = *volume.target;
    view.kind = static_cast<std::uint8_t>(volume.kind.index());
    if (const auto* change = std::get_if<ChangeLevel>(&volume.kind)) view.kind_text = change->map;
    if (const auto* thread = thread_of(volume)) view.kind_text = thread->name;
    view.entity = volume.entity;
    return view;
}

event::Condition trigger_condition_for(const World& world, const TriggerVolume& volume) {
    return controller_trigger_condition(world, volume);
}

event::Condition controller_trigger_condition(const World& world, const TriggerVolume& volume) {
    const TriggerView view = trigger_view(volume);
    auto answer = first_answer(world.controllers, [&](const LevelController& c) { return c.trigger_condition(view); });
    return answer ? std::move(*answer) : event::always();
}

event::PuzzleState collect_world_progress_facts(const World& world) {
    return merge_every(world.controllers, [](const LevelController& c) { return c.progress_facts(); });
}

Result<RuleSet> build_world_rules(const World& world, const BspMap& map) {
    const event::EntityCatalog catalog = index_map_entities(map.entities);
    RuleSet set;
    for (std::size_t i = 0; i < map.entities.size(); ++i) {
        if (is_plain_relay(map.entities[i])) set.known.insert(i);
    }
    for (const ControllerEntry& entry : world.controllers) {
        for (std::uint64_t id : entry.controller->owned_trigger_ids(catalog)) set.known.insert(id);
    }
    auto& rules = set.rules;
    for (const WorldDoor& door : world.doors) {
        const std::uint64_t d = door.entity;
        rules.push_back({fmt::format("door/{}", d), event::EntityEvent{d, event::EventKind::Activate}, event::always(),
                         false, 0.0, {event::OutputAction{event::DoorEffect{d, true, false}}}});
        rules.push_back(
            {fmt::format("use/{}", d), event::EntityEvent{d, event::EventKind::Use}, event::always(), false, 0.0, {}});
    }
    for (std::size_t r = 0; r < map.entities.size(); ++r) {
        if (!is_plain_relay(map.entities[r])) continue;
        std::vector<event::Action> actions;
        if (auto target = entity_value(map.entities[r], "target")) send_to_named(actions, catalog, set.known, *target);
        rules.push_back({fmt::format("relay/{}", r), event::EntityEvent{r, event::EventKind::Activate},
                         event::always(), false, 0.0, std::move(actions)});
    }
    for (const TriggerVolume& volume : world.triggers) {
        const std::uint64_t i = volume.entity;
        std::vector<event::Action> actions;
        const Thread* thread = thread_of(volume);
        if (thread && volume.target) send_to_named(actions, catalog, set.known, *volume.target);
        actions.push_back(event::OutputAction{event::TriggerEffect{i}});
        bool once = volume.once;
        if (!once && volume.health > 0.0f) {
            const bool claimed = thread && first_answer(world.controllers, [&](const LevelController& c) {
                                     return c.condition_met(thread->name);
                                 });
            once = !claimed;
        }
        rules.push_back({fmt::format("trigger/{}", i), event::EntityEvent{i, event::EventKind::Activate},
                         event::all({event::enabled(i), trigger_condition_for(world, volume)}), once, 0.0,
                         std::move(actions)});
    }
    std::vector<TriggerView> views;
    views.reserve(world.triggers.size());
    for (const TriggerVolume& volume : world.triggers) views.push_back(trigger_view(volume));
    for (const ControllerEntry& entry : world.controllers) {
        const std::string_view p = entry.map;
        for (const event::PuzzleState& facts : {entry.controller->progress_facts(), entry.controller->extra_facts()}) {
            for (const auto& [name, value] : facts) {
                if (!starts_with_name(name, p, '.')) return Error(fmt::format("Fact {} of {} must start with {}.", name, p, p));
            }
        }
        for (event::EventRule& rule : entry.controller->extra_rules(map, catalog, set.known, views)) {
            if (!starts_with_name(rule.key, p, '/')) {
                return Error(fmt::format("Rule {} of {} must start with {}/", rule.key, p, p));
            }
            rules.push_back(std::move(rule));
        }
    }
    set.puzzle = merge_every(world.controllers, [](const LevelController& c) { return c.extra_facts(); });
    return set;
}

Result<void> disable_push_triggers(event::WorldEvents& events, std::string_view map,
                                   const std::vector<MapEntity>& entities) {
    for (std::size_t i = 0; i < entities.size(); ++i) {
        if (!is_push_trigger(map, value_or_empty(entities[i], "targetname"))) continue;
        TRY(event::set_entity_enabled(events, i, false));
    }
    return {};
}

Result<void> install_world_events(World& world, const BspMap& map) {
    RuleSet set = TRY(build_world_rules(world, map));
    event::WorldEvents events = TRY(event::build_world_events(index_map_entities(map.entities), std::move(set.rules),
                                                              std::move(set.puzzle),
                                                              collect_world_progress_facts(world)));
    // Disabled before the world takes the runtime, so a failure leaves the old one in place.
    TRY(disable_push_triggers(events, world.map, map.entities));
    world.events = std::move(events);
    return {};
}

}  // namespace orr::interaction
