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
    // 0 Sanity, 1 Will, 2 both, 3 a toy, 4 a power-up.
    std::uint8_t kind = 0;
    Vec3 position = Vec3(0.0f);  // base
    // The model's bare name ("p_h1").
    std::string model = {};
    // The toy index (kind 3) or the power-up number (kind 4).
    std::uint8_t item = 0;
    float amount = 0.0f;
    bool operator==(const MapPickup&) const = default;
};

}  // namespace orr
