#include "levels/hatter1/sky_rules.hpp"

namespace orr {

std::span<const SkyPieceRule> hatter1_sky_piece_rules() {
    static constexpr SkyPieceRule RULES[] = {{"hatter1"}};
    return RULES;
}

}  // namespace orr
