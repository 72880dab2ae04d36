// The items placed in a map for the player to collect.
#pragma once

#include <cstdint>
#include <string>

#include "core/math.hpp"

namespace orr {

enum class PickupKind : std::uint8_t { Sanity = 0, Will = 1, Both = 2 };

struct MapPickup {
    // Its id, for example "fortress2:37".
    std::string name;
    std::uint8_t kind = 0;
    Vec3 position = Vec3(0.0f);  // base
};

}  // namespace orr
