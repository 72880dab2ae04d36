// The story state of the loaded map: its conversations and the one playing.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "story/dialogue_line.hpp"

namespace orr::story {

struct Dialogue {
    std::string name;
    std::vector<DialogueLine> lines;
    // Replays neither count as completed nor enter `finished`.
    bool repeat = false;
    bool operator==(const Dialogue&) const = default;
};

struct StoryExit {
    std::string map;
    std::optional<std::string> entrance;
    bool operator==(const StoryExit&) const = default;
};

struct StoryRuntime {
    std::optional<std::uint32_t> advance_limit;
    std::string map;
    std::deque<Dialogue> queue;  // at most 8
    std::vector<std::string> finished;
    std::optional<Dialogue> current;
    std::uint32_t line = 0;
    float elapsed = 0.0f;
    bool started = false;
    std::optional<StoryExit> exit;
    // Filled at load, never changed afterwards.
    std::map<std::string, Dialogue, std::less<>> conversations;
    std::set<std::string, std::less<>> seen;
    std::uint64_t completed = 0;
};

}  // namespace orr::story
