#include "levels/wchess2/enemy_groups.hpp"

#include <string>

namespace orr {

bool enemy_group_thread_matches(std::string_view name, std::uint32_t group, char side) {
    return name == "enemy_group" + std::to_string(group) + side + "_thread";
}

std::optional<EnemyGroupThread> find_enemy_group_thread(std::string_view thread, std::uint32_t first_group,
                                                        std::uint32_t last_group) {
    for (std::uint64_t n = first_group; n <= last_group; ++n)
        for (char side : {'a', 'b'})
            if (enemy_group_thread_matches(thread, static_cast<std::uint32_t>(n), side))
                return EnemyGroupThread{static_cast<std::uint32_t>(n), side};
    return std::nullopt;
}

}  // namespace orr
