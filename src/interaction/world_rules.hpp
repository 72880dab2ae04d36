// The world's scripted reactions as world-event rules: the activation
// condition of each trigger volume, the rule set built from the map's doors,
// relays and volumes plus the level controllers' own rules, and the runtime
// installed from it.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "bsp/bsp_map.hpp"
#include "core/error.hpp"
#include "event/records.hpp"
#include "interaction/world.hpp"

namespace orr::interaction {

TriggerView trigger_view(const TriggerVolume& volume);

// With no hub area on the map the level controllers decide.
event::Condition trigger_condition_for(const World& world, const TriggerVolume& volume);
// The first controller's answer, else Always.
event::Condition controller_trigger_condition(const World& world, const TriggerVolume& volume);

// The facts the world reports now: each controller's progress facts, a later
// one replacing an earlier one of the same name.
event::PuzzleState collect_world_progress_facts(const World& world);

struct RuleSet {
    std::vector<event::EventRule> rules;
    std::set<std::uint64_t> known;
    event::PuzzleState puzzle;
};

// Fails on a controller fact or rule key outside its map's names.
Result<RuleSet> build_world_rules(const World& world, const BspMap& map);

// Builds the rule set and a fresh runtime; the world takes it only when every
// step, the disabling of the map's push triggers included, succeeded.
Result<void> install_world_events(World& world, const BspMap& map);

// Sets not enabled the push triggers of the world's map; "Unknown entity"
// when the runtime lacks one.
Result<void> disable_push_triggers(event::WorldEvents& events, std::string_view map,
                                   const std::vector<MapEntity>& entities);

}  // namespace orr::interaction
