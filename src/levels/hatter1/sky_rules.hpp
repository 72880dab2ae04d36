// The hatter1 map's sky pieces, moved by its "Move_Sky_Pieces" function.
#pragma once

#include <span>

#include "sky_sequence/sky_pieces.hpp"

namespace orr {

std::span<const SkyPieceRule> hatter1_sky_piece_rules();

}  // namespace orr
