#include "character/difficulty.hpp"

#include <string>

#include "core/text.hpp"

namespace orr {

Result<Difficulty> parse_difficulty(std::string_view text) {
    const std::string word = ascii_lower(text);
    if (word.size() == 1 && word[0] >= '0' && word[0] <= '3') return static_cast<Difficulty>(word[0] - '0');
    if (word == "easy") return Difficulty::Easy;
    if (word == "normal" || word == "medium") return Difficulty::Normal;
    if (word == "hard") return Difficulty::Hard;
    if (word == "nightmare") return Difficulty::Nightmare;
    return Error(std::string(DIFFICULTY_REFUSAL));
}

}  // namespace orr
