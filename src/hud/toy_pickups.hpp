// Toys lying in the world, shown hovering over their spot: bobbing, turning
// slowly, all in step. Only toys near the player and not yet taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/math.hpp"

namespace orr {

inline constexpr std::uint8_t TOY_PICKUP_KIND = 3;
inline constexpr float TOY_PICKUP_RANGE_SQUARED = 2250000.0f;

// What the drawing reads of one map pickup.
struct PickupSpot {
    std::string name;
    std::uint8_t kind = 0;
    // The toy's index for a toy pickup.
    std::size_t toy = 0;
    Vec3 origin{0.0f};
};

struct ToyPlacement {
    std::size_t toy = 0;
    Vec3 position{0.0f};
    float yaw = 0.0f;
};

// In list order: untaken toy pickups within 1500 units, raised by the bob.
std::vector<ToyPlacement> toy_pickup_placements(std::span<const PickupSpot> pickups,
                                                const std::set<std::string>& taken, Vec3 player,
                                                float time);

// Draws each placement with the toy's pickup model.
using DrawToyModel = std::function<void(const ToyPlacement&)>;
void draw_toy_pickups(std::span<const PickupSpot> pickups, const std::set<std::string>& taken,
                      Vec3 player, float time, const DrawToyModel& draw);

}  // namespace orr
