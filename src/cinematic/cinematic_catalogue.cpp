#include "cinematic/cinematic_catalogue.hpp"

#include <algorithm>

namespace orr {

namespace {

template <class Visit>
void walk_catalogue(std::span<const DialogueSource> hub, std::span<const LevelModule> modules, Visit visit) {
    for (const LevelModule& module : modules)
        for (const DialogueSource& entry : module.cinematic_scripts) visit(entry);
    for (const DialogueSource& entry : hub) visit(entry);
}

std::vector<std::string> sorted_once(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace

std::vector<std::string> cinematic_maps(std::span<const DialogueSource> hub, std::span<const LevelModule> modules) {
    std::vector<std::string> maps;
    walk_catalogue(hub, modules, [&](const DialogueSource& entry) { maps.emplace_back(entry.map); });
    return sorted_once(std::move(maps));
}

std::vector<std::string> cinematic_scene_names(std::string_view map, std::span<const DialogueSource> hub,
                                               std::span<const LevelModule> modules) {
    std::vector<std::string> scenes;
    walk_catalogue(hub, modules, [&](const DialogueSource& entry) {
        if (entry.map == map) scenes.emplace_back(entry.conversation);
    });
    return sorted_once(std::move(scenes));
}

std::vector<const CinematicScript*> cinematic_scripts_for_map(std::string_view map,
                                                              std::span<const DialogueSource> hub,
                                                              std::span<const LevelModule> modules) {
    std::vector<const CinematicScript*> entries;
    walk_catalogue(hub, modules, [&](const DialogueSource& entry) {
        if (entry.map == map) entries.push_back(&entry);
    });
    return entries;
}

}  // namespace orr
