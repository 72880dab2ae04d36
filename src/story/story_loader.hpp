// Building a map's story when the map is entered.
#pragma once

#include <span>
#include <string_view>

#include "level/level_registry.hpp"
#include "story/sources.hpp"
#include "story/story_runtime.hpp"

namespace orr {
struct AssetPack;
}

namespace orr::story {

// Never fails: a source that cannot give its lines is reported on the error
// output and left out, a missing subtitle or map file leaves its part out.
// Prints the story's summary line.
StoryRuntime load_story_script(std::string_view map, AssetPack& pack,
                               std::span<const DialogueSource> hub = HUB_DIALOGUE_SOURCES,
                               std::span<const LevelModule> modules = LEVEL_MODULES);

// The lines one source gives, or why it gives none.
Result<std::vector<DialogueLine>> dialogue_source_lines(AssetPack& pack, const SubtitleTable& subtitles,
                                                        const DialogueSource& source);

}  // namespace orr::story
