// The player's resources: sanity (alive while above 0), Will, the timers of
// the timed powers, the owned toys and the difficulty.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/math.hpp"

#include "character/difficulty.hpp"

namespace orr {

inline constexpr std::size_t TOY_COUNT = 10;

struct Stats {
    float sanity = 100.0f;
    float will = 100.0f;
    // Rage, tea and the time stop, in seconds left.
    std::array<float, 3> power_timers{0.0f, 0.0f, 0.0f};
    float invisible = 0.0f;
    std::array<bool, TOY_COUNT> owned{};
    std::uint8_t selected_toy = 0;
    Difficulty difficulty = Difficulty::Normal;
    // Names of the map pickups taken.
    std::set<std::string, std::less<>> collected;
    // Loot items still lying in each visit, by visit key.
    std::map<std::string, std::vector<Vec3>, std::less<>> loot;

    bool alive() const { return sanity > 0.0f; }
};

}  // namespace orr
