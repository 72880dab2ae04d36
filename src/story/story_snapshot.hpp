// The story of the current map as saves, co-op frames and checks carry it:
// what was seen, queued, playing and finished. A saved story is checked
// against the map's own conversations before it replaces the runtime's.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/error.hpp"
#include "story/story_runtime.hpp"

namespace orr::story {

// A saved conversation carries no lines: they are rebuilt on restore.
struct SequenceSave {
    bool repeat = false;
    std::string id;
    std::optional<std::string> hint;  // "cheshire_hint" only: its line's voice
    bool operator==(const SequenceSave&) const = default;
};

using SavedCurrent = std::tuple<SequenceSave, std::uint32_t, float>;  // conversation, line, elapsed
using SavedExit = std::tuple<std::string, std::optional<std::string>>;  // map, entrance

struct StorySnapshot {
    std::set<std::string> seen;
    std::vector<SequenceSave> queue;
    std::optional<SavedCurrent> current;
    std::optional<SavedExit> exit;
    std::uint64_t completed = 0;
    std::vector<std::string> finished;
    bool operator==(const StorySnapshot&) const = default;
};

// The Cheshire guide's hints of the map: ready-built lines, each with its voice.
struct CheshireHintCatalogue {
    std::vector<DialogueLine> lines;
};

StorySnapshot snapshot_story_state(const StoryRuntime& story);

Result<Dialogue> rebuild_saved_dialogue(const StoryRuntime& story, const StorySnapshot& saved,
                                        const CheshireHintCatalogue& hints, const SequenceSave& sequence);

// Every check passes or the runtime stays as it was.
Result<void> load_saved_story_state(StoryRuntime& story, const StorySnapshot& saved,
                                    const CheshireHintCatalogue& hints);

std::optional<std::string_view> story_objective_text(const StoryRuntime& story);

}  // namespace orr::story
