#include "character/clip_alias.hpp"

#include <array>
#include <utility>

namespace orr {

std::string_view player_clip_alias(std::string_view clip) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> ALIASES = {{
        {"ready_bw", "ready_bigwep"},
        {"swim_frog", "swim_forward_frog"},
        {"ledge_hang", "hang_idle"},
        {"jump_air_03", "fall"},
        {"death_drown", "death_drown1"},
        {"ledge_climb_32", "climb_32"},
        {"ledge_climb_48", "climb_48"},
        {"ledge_climb_64", "climb_64"},
        {"ledge_shim_left", "shimmy_left"},
        {"ledge_shim_right", "shimmy_right"},
        {"death_falling_01", "death_falling1"},
    }};
    for (const auto& [game, model] : ALIASES) {
        if (game == clip) return model;
    }
    return clip;
}

}  // namespace orr
