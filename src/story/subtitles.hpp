// A map's subtitle file "dialog/<map>.tlk": voice path -> subtitle text.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace orr::story {

// A line that would take a subtitle past this many bytes is dropped.
inline constexpr std::size_t MAX_SUBTITLE_BYTES = 8192;

// Keys are lower case with forward slashes; a voice appears only once it has text.
using SubtitleTable = std::map<std::string, std::string, std::less<>>;

// Never fails: unknown bytes decode to U+FFFD, stray lines are skipped.
SubtitleTable parse_subtitle_file(std::string_view bytes);

}  // namespace orr::story
