#include "character/difficulty.hpp"

#include <array>
#include <string>

#include "core/text.hpp"

namespace orr {

Result<Difficulty> parse_difficulty(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, Difficulty>, 4> NAMES{{
        {"easy", Difficulty::Easy},
        {"normal", Difficulty::Normal},
        {"hard", Difficulty::Hard},
        {"nightmare", Difficulty::Nightmare},
    }};
    for (const auto& [name, difficulty] : NAMES) {
        if (ascii_iequals(text, name)) return difficulty;
    }
    return Error(std::string(DIFFICULTY_REFUSAL));
}

}  // namespace orr
