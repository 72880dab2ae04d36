// The four difficulties and their names on the command line and in menus.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/error.hpp"

namespace orr {

enum class Difficulty : std::uint8_t { Easy = 0, Normal = 1, Hard = 2, Nightmare = 3 };

inline constexpr std::string_view DIFFICULTY_REFUSAL = "Choose Easy, Normal, Hard or Nightmare";

// "0" to "3", or a name with its ASCII capitals folded: easy, normal or
// medium, hard, nightmare. Nothing is trimmed.
Result<Difficulty> parse_difficulty(std::string_view text);

}  // namespace orr
