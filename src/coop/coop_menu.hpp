// The co-op menu as the session starts it. Co-op play is not built yet: the
// menu finishes at once and the caller shows that co-op is unavailable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/task.hpp"

namespace orr {

inline constexpr std::string_view COOP_NOT_BUILT_STATUS = "Co-op is not built yet";

struct CoopMenuRequest {
    std::string map;
    std::optional<std::string> entrance;
    std::uint8_t difficulty = 1;
    bool solo_game = false;
};

Task<void> run_coop_menu(CoopMenuRequest request);

}  // namespace orr
