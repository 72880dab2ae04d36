#include "levels/wchess2/enemy_groups.hpp"

#include <string>

namespace orr {

bool enemy_group_thread_matches(std::string_view name, std::uint32_t group, char side) {
    return name == "enemy_group" + std::to_string(group) + side + "_thread";
}

}  // namespace orr
