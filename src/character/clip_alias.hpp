// The player model file names some of the game's clips differently.
#pragma once

#include <string_view>

namespace orr {

// The clip's name in the player model file; most names are their own.
std::string_view player_clip_alias(std::string_view clip);

}  // namespace orr
