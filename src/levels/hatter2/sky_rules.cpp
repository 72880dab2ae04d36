#include "levels/hatter2/sky_rules.hpp"

namespace orr {

std::span<const SkyPieceRule> hatter2_sky_piece_rules() {
    static constexpr SkyPieceRule RULES[] = {{"hatter2"}};
    return RULES;
}

}  // namespace orr
