// The opening dialogue check: every conversation of the first two hub maps
// plays frame by frame at three rates, survives a pause and a save and
// restore in mid-line, starts each line once and completes once.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/error.hpp"
#include "story/story_snapshot.hpp"

namespace orr {

struct AssetPack;

inline constexpr std::array<std::string_view, 2> OPENING_DIALOGUE_MAPS = {"gvillage", "pandemonium"};
inline constexpr std::array<int, 3> OPENING_DIALOGUE_RATES = {30, 60, 144};

Result<void> run_opening_dialogue_check(AssetPack& pack);

// One conversation at one rate: requested, played frame by frame, paused,
// saved and restored one second in; prints its PASS line.
Result<void> check_opening_conversation(story::StoryRuntime& story, std::string_view map, const std::string& name,
                                        std::size_t expected, int rate, const story::CheshireHintCatalogue& hints);

}  // namespace orr
