// The console's item and cheat effects: what "give" grants, and the item
// files it offers. Names reach the pack only through its index.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "character/stats.hpp"
#include "core/error.hpp"

namespace orr {

struct AssetPack;

// One pickup definition of the loaded items: the item model name (without
// ".tik") and the amount it gives.
struct PickupDefinition {
    std::string name;
    float amount = 0.0f;
};

inline constexpr std::string_view ITEM_LIST_HINT =
    "Use give <filename>. Power-ups activate immediately; story items do not finish unrelated quest stages.";

// The reply to print, or the refusal (an error whose message is printed).
// `item` is "all", "will", "health", "weapons" or a plain "<name>.tik".
Result<std::string> give_item(std::string_view item, const AssetPack& pack, std::span<const PickupDefinition> pickups,
                              Stats& stats);

// The file names give accepts that the pack holds: the toys, then the items.
std::vector<std::string> list_give_items(const AssetPack& pack);

// One line of the toys, the selection and the items the stats hold.
std::string inventory_summary(const Stats& stats);

}  // namespace orr
