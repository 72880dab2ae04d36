// Map scripts as the story reads them: tokens, the playdialog calls of a
// function body and voice paths. The scripts are never run; only their calls
// are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"

namespace orr::story {

// Longer script texts are refused before tokenising.
inline constexpr std::size_t MAX_STORY_SCRIPT_BYTES = 2'000'000;

// A token carries no kind: the literal "a" and the word a are the same token.
Result<std::vector<std::string>> tokenize_story_script(std::string_view text);

// "sound/character/...wav", 16 to 255 bytes, no "..".
bool is_valid_voice_path(std::string_view path);

// Watcher -> target, both without their "$".
using HeadWatchMap = std::map<std::string, std::string, std::less<>>;

struct DialogueCall {
    std::uint32_t index = 0;  // among the body's calls, from 0
    std::string speaker;      // without the leading "$"
    std::string voice;
    bool operator==(const DialogueCall&) const = default;
};

// Every `$speaker . playdialog ( <voice path> )` of a body, in order.
std::vector<DialogueCall> extract_dialogue_calls(std::span<const std::string> body);

// The text after every leading "$".
std::string_view strip_dollars(std::string_view token);

}  // namespace orr::story
