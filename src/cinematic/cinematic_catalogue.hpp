// The catalogue of scripted dialogue scenes: every level module's list in
// registry order, then the hub areas' table. The hub table is the story's own
// (HUB_DIALOGUE_SOURCES); callers pass it, so the catalogue sits below the story.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "level/dialogue_source.hpp"
#include "level/level_registry.hpp"

namespace orr {

// The scene's map, the name that starts it (`conversation`), its script, the
// label where its dialogue starts (`function`) and its beats (`calls`); its
// variant is the kind: 0 unchecked, 1 plain, 2 gated with a fact and numbers.
using CinematicScript = DialogueSource;

// Every map named, ascending by bytes, once each.
std::vector<std::string> cinematic_maps(std::span<const DialogueSource> hub,
                                        std::span<const LevelModule> modules = LEVEL_MODULES);

// The scene names of one map, ascending, once each.
std::vector<std::string> cinematic_scene_names(std::string_view map, std::span<const DialogueSource> hub,
                                               std::span<const LevelModule> modules = LEVEL_MODULES);

// The entries of one map in catalogue order.
std::vector<const CinematicScript*> cinematic_scripts_for_map(std::string_view map,
                                                              std::span<const DialogueSource> hub,
                                                              std::span<const LevelModule> modules = LEVEL_MODULES);

}  // namespace orr
