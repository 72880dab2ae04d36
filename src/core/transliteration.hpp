// Plain-ASCII spellings of Latin-1, Latin Extended-A and the common
// typographic punctuation, for text that must be drawn with ASCII glyphs.
#pragma once

#include <optional>
#include <string_view>

namespace orr {

// ASCII characters spell themselves; a character outside the table has none.
std::optional<std::string_view> ascii_transliteration(char32_t c);

}  // namespace orr
