#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orr {

// Whether the name is "enemy_group", the number in decimal, the side letter and "_thread".
bool enemy_group_thread_matches(std::string_view name, std::uint32_t group, char side);

struct EnemyGroupThread {
    std::uint32_t group = 0;
    char side = 'a';
    bool operator==(const EnemyGroupThread&) const = default;
};
// The first group from `first_group` to `last_group`, side 'a' before 'b', whose thread name it is.
std::optional<EnemyGroupThread> find_enemy_group_thread(std::string_view thread, std::uint32_t first_group,
                                                        std::uint32_t last_group);

}  // namespace orr
