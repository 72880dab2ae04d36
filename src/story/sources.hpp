// Where a map's story lines come from: the hub areas' sources and the level
// modules' own lists, and the calls each source contributes.
#pragma once

#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bsp/entity_text.hpp"
#include "core/error.hpp"
#include "level/dialogue_source.hpp"
#include "level/level_registry.hpp"
#include "story/script.hpp"

namespace orr::story {

extern const std::span<const DialogueSource> HUB_DIALOGUE_SOURCES;

// The sources whose map is `map` exactly: the hub table first, then each
// module's list in registry order.
std::vector<DialogueSource> dialogue_sources_of_map(std::string_view map,
                                                    std::span<const DialogueSource> hub = HUB_DIALOGUE_SOURCES,
                                                    std::span<const LevelModule> modules = LEVEL_MODULES);

bool is_registered_conversation(std::string_view map, std::string_view name,
                                std::span<const DialogueSource> hub = HUB_DIALOGUE_SOURCES,
                                std::span<const LevelModule> modules = LEVEL_MODULES);

// "maps/cinematics/<script>.scr", or "maps/<rest>.scr" for "../<rest>".
std::string dialogue_script_path(std::string_view script);

// One chosen call with the head-watch map as it stood at the call.
struct SourceCall {
    DialogueCall call;
    HeadWatchMap head_watch;
    bool operator==(const SourceCall&) const = default;
};

// The calls of a source's function that become lines, in line order, from
// the script's text; the failures name what is wrong with the source.
Result<std::vector<SourceCall>> select_source_calls(std::string_view script_text, const DialogueSource& source);

// The voice of a "trigger_catmessage" entity, when its target is a voice path.
std::optional<std::string> cat_message_voice(const MapEntity& entity);
std::set<std::string> cat_message_voices(std::span<const MapEntity> entities);

}  // namespace orr::story
