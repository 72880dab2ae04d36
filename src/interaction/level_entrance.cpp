#include "interaction/level_entrance.hpp"

#include <algorithm>

namespace orr::interaction {
namespace {

bool is_name(std::string_view part) {
    return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

}  // namespace

std::optional<LevelChange> parse_level_entrance(std::string_view text) {
    const std::size_t split = text.find('$');
    const std::string_view map = text.substr(0, split);
    if (!is_name(map)) return std::nullopt;
    if (split == std::string_view::npos) return LevelChange{std::string(map), std::nullopt};
    const std::string_view entrance = text.substr(split + 1);
    // A second "$" fails the character test.
    if (!is_name(entrance)) return std::nullopt;
    return LevelChange{std::string(map), std::string(entrance)};
}

}  // namespace orr::interaction
