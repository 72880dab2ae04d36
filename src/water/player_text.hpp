// The compact JSON text of the player's movement record (keys in a fixed
// order, some left out when empty) and of its water records. Numbers are the
// JSON layer's: shortest round-trip digits, ".0" on whole numbers, null when
// not finite.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "collision/box_trace.hpp"
#include "traversal/player_body.hpp"

namespace orr {

std::string_view liquid_kind_name(LiquidKind kind);  // "Dry", "Water", "Slime", "Lava"

void write_immersion_text(const Immersion& immersion, std::string& out);
void write_breath_text(const Breath& breath, std::string& out);
void write_ledge_text(const Hang& ledge, std::string& out);
void write_player_text(const Player& player, std::string& out);

// The creature state names the same writers use; an out-of-range value gives "".
std::string_view screamer_state_name(std::uint8_t state);
std::string_view burrower_kind_name(std::uint8_t kind);
std::string_view burrower_state_name(std::uint8_t state);

}  // namespace orr
