// The player's vitals and possessions: difficulty, power timers, sanity (alive
// while above 0), Will, the toys owned and selected, the pickups taken and the
// school items. Co-op gives each player one.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.hpp"

#include "character/difficulty.hpp"

namespace orr {

inline constexpr std::size_t TOY_COUNT = 10;
inline constexpr std::size_t DEMON_DICE = 6;
inline constexpr std::uint8_t MAX_DEMON_DICE = 3;

struct Toy {
    std::string_view key;
    std::string_view name;
};
// The index is the toy's number everywhere: owned, selected, saves, action slots.
inline constexpr std::array<Toy, TOY_COUNT> TOYS{{
    {"knife", "Vadure Duriz"},
    {"cards", "Cards"},
    {"mallet", "Croquet Mallet"},
    {"jackbomb", "Jackbomb"},
    {"icewand", "Ice Wand"},
    {"jacks", "Jacks"},
    {"demondice", "Demon Dice"},
    {"eyestaff", "Jabberwock's Eye Staff"},
    {"blunderbuss", "Blunderbuss"},
    {"watch", "Daduduzo Ruzad"},
}};

// Seconds left; 0 is not running.
struct Powers {
    float rage = 0.0f;
    float tea = 0.0f;
    // Time stopped by the Pocket Watch, then its recharge.
    float stopped = 0.0f;
    float recharge = 0.0f;
    bool operator==(const Powers&) const = default;
};

// One enemy drop lying in a visit.
struct Drop {
    std::uint64_t id = 0;
    Vec3 origin = Vec3(0.0f);
    std::uint8_t grade = 0;
    float remaining = 0.0f;
    bool operator==(const Drop&) const = default;
};

// A visit's enemy drops, and the enemies that already dropped.
struct Loot {
    std::set<std::uint64_t> awarded;
    std::vector<Drop> drops;
    bool operator==(const Loot&) const = default;
};

struct SchoolItems {
    bool mushroom = false;
    bool spice = false;
    bool jumbogrow = false;
    bool lollipop = false;
    bool potion = false;
    bool star = false;
    bool operator==(const SchoolItems&) const = default;
};

struct Stats {
    Difficulty difficulty = Difficulty::Normal;
    Powers powers;
    // By visit key.
    std::map<std::string, Loot> loot;
    bool turtle_air = false;
    bool staff_component = false;
    // While not exactly 0, damage is ignored.
    float scripted_immunity = 0.0f;
    bool god = false;
    bool notarget = false;
    float invisible = 0.0f;
    float sanity = 100.0f;
    float will = 100.0f;
    // 1 when owned; the Demon Dice count the dice held.
    std::array<std::uint8_t, TOY_COUNT> owned{};
    std::uint64_t selected = 0;
    float regen_delay = 0.0f;
    // Keys of the placed pickups taken.
    std::set<std::string> collected;
    SchoolItems school_items;
    // Not saved: damage never takes sanity below it.
    float sanity_floor = 0.0f;

    bool alive() const { return sanity > 0.0f; }
    bool operator==(const Stats&) const = default;
};

}  // namespace orr
