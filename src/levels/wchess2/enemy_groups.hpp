#pragma once

#include <cstdint>
#include <string_view>

namespace orr {

// Whether the name is "enemy_group", the number in decimal, the side letter and "_thread".
bool enemy_group_thread_matches(std::string_view name, std::uint32_t group, char side);

}  // namespace orr
