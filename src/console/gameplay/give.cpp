#include "console/gameplay/give.hpp"

#include <array>
#include <utility>

#include <fmt/core.h>

#include "assets/asset_pack.hpp"
#include "character/vitals.hpp"
#include "core/float.hpp"

namespace orr {

namespace {

constexpr std::array<std::string_view, 19> ITEM_FILES{
    "p_h1.tik",        "p_h2.tik",     "p_m1.tik",        "p_m2.tik",       "w_me_small.tik",
    "w_me_medium.tik", "w_me_large.tik", "w_me_super.tik", "w_ragebox.tik",  "w_grasshopperteaitem.tik",
    "w_orrimond.tik",  "w_turtleshell.tik", "beaker.tik",  "beaker01.tik",   "beaker02.tik",
    "beakerhand.tik",  "lollypop.tik", "star.tik",        "tart.tik",
};

enum class StoryItem { Mushroom, LuckyStar, Jumbogrow, Potion, Lollipop, TurtleShell };

struct StoryItemRow {
    std::string_view stem;
    StoryItem item;
    std::string_view name;
};
constexpr std::array<StoryItemRow, 8> STORY_ITEMS{{
    {"tart", StoryItem::Mushroom, "Mushroom"},
    {"star", StoryItem::LuckyStar, "Lucky Star"},
    {"beaker", StoryItem::Jumbogrow, "Jumbogrow"},
    {"beaker01", StoryItem::Jumbogrow, "Jumbogrow"},
    {"beaker02", StoryItem::Potion, "Drink Me potion"},
    {"beakerhand", StoryItem::Potion, "Drink Me potion"},
    {"lollypop", StoryItem::Lollipop, "Lollipop"},
    {"w_turtleshell", StoryItem::TurtleShell, "Turtle Shell"},
}};

struct PowerUpRow {
    std::string_view stem;
    std::uint8_t kind;
    std::string_view name;
};
constexpr std::array<PowerUpRow, 3> POWER_UPS{{
    {"w_ragebox", 0, "Rage Box"},
    {"w_grasshopperteaitem", 1, "Grasshopper Tea"},
    {"w_orrimond", 2, "Darkened Orrimond"},
}};

std::string number(float v) { return shortest_fixed_text(v); }

void grant_all_toys(Stats& stats) {
    const bool selection_owned = stats.selected < TOY_COUNT && stats.owned[stats.selected] != 0;
    for (std::size_t i = 0; i < TOY_COUNT; ++i) stats.owned[i] = i == DEMON_DICE ? MAX_DEMON_DICE : 1;
    if (!selection_owned) stats.selected = 0;
}

void raise_will(Stats& stats) {
    const float raised = stats.will + MAX_VITAL;
    stats.will = raised < MAX_VITAL ? raised : MAX_VITAL;
}

void grant_story_item(Stats& stats, StoryItem item) {
    switch (item) {
    case StoryItem::Mushroom: stats.school_items.mushroom = true; break;
    case StoryItem::LuckyStar: stats.school_items.star = true; break;
    case StoryItem::Jumbogrow: stats.school_items.jumbogrow = true; break;
    case StoryItem::Potion: stats.school_items.potion = true; break;
    case StoryItem::Lollipop: stats.school_items.lollipop = true; break;
    case StoryItem::TurtleShell: stats.turtle_air = true; break;
    }
}

std::string weapon_file(std::string_view key) { return fmt::format("w_{}.tik", key); }

}  // namespace

Result<std::string> give_item(std::string_view item, const AssetPack& pack, std::span<const PickupDefinition> pickups,
                              Stats& stats) {
    if (!stats.alive()) return Error("Set health above zero or retry before giving items.");
    if (item == "all") {
        grant_all_toys(stats);
        stats.turtle_air = true;
        stats.sanity = MAX_VITAL;
        raise_will(stats);
        return std::string("All toys and Turtle Shell granted / Sanity 100 / Will 100");
    }
    if (item == "will") {
        raise_will(stats);
        return std::string("Will 100");
    }
    if (item == "health") {
        stats.sanity = MAX_VITAL;
        return std::string("Sanity 100");
    }
    if (item == "weapons") {
        grant_all_toys(stats);
        return std::string("All toys granted / resources unchanged");
    }

    // The parser lets only letters, digits and "_" before ".tik" through, so
    // the name cannot leave the models folder.
    if (!asset_exists(pack, fmt::format("models/{}", item))) {
        return Error(fmt::format("Item file not found: {}. Type itemlist.", item));
    }
    const std::string_view stem = item.ends_with(".tik") ? item.substr(0, item.size() - 4) : item;
    for (std::size_t i = 0; i < TOY_COUNT; ++i) {
        if (stem == fmt::format("w_{}", TOYS[i].key)) {
            add_vital_capped(stats, pickup_effect::Toy{i}, 1.0f);
            return fmt::format("Granted {} / Will {}", TOYS[i].name, number(stats.will));
        }
    }
    for (const PickupDefinition& pickup : pickups) {
        if (stem != pickup.name) continue;
        PickupEffect effect = pickup_effect::MetaEssence{};
        if (stem.starts_with("p_h")) effect = pickup_effect::Sanity{};
        if (stem.starts_with("p_m")) effect = pickup_effect::Will{};
        add_vital_capped(stats, effect, pickup.amount);
        return fmt::format("Granted {} / Sanity {} / Will {}", item, number(stats.sanity), number(stats.will));
    }
    for (const StoryItemRow& row : STORY_ITEMS) {
        if (stem != row.stem) continue;
        grant_story_item(stats, row.item);
        return fmt::format("Granted {}", row.name);
    }
    for (const PowerUpRow& row : POWER_UPS) {
        if (stem != row.stem) continue;
        if (!add_vital_capped(stats, pickup_effect::Power{row.kind}, 0.0f)) {
            return Error("A power-up is already active; wait for it to expire.");
        }
        return fmt::format("Activated {}", row.name);
    }
    return Error("That model is not a supported Zurod inventory item. Type itemlist for usable filenames.");
}

std::vector<std::string> list_give_items(const AssetPack& pack) {
    std::vector<std::string> items;
    for (const Toy& toy : TOYS) {
        std::string file = weapon_file(toy.key);
        if (asset_exists(pack, "models/" + file)) items.push_back(std::move(file));
    }
    for (std::string_view file : ITEM_FILES) {
        if (asset_exists(pack, fmt::format("models/{}", file))) items.emplace_back(file);
    }
    return items;
}

std::string inventory_summary(const Stats& stats) {
    std::string toys;
    for (std::size_t i = 0; i < TOY_COUNT; ++i) {
        if (stats.owned[i] == 0) continue;
        if (!toys.empty()) toys += ", ";
        toys += TOYS[i].name;
        if (i == DEMON_DICE) toys += fmt::format(" x{}", stats.owned[i]);
    }
    const std::string_view selected = stats.selected < TOY_COUNT ? TOYS[stats.selected].name : "None";
    return fmt::format("Toys: {} / selected {} / Turtle Shell {}", toys.empty() ? "none" : toys, selected,
                       stats.turtle_air ? "true" : "false");
}

}  // namespace orr
