#include "hud/toy_pickups.hpp"

#include <cmath>

namespace orr {

std::vector<ToyPlacement> toy_pickup_placements(std::span<const PickupSpot> pickups,
                                                const std::set<std::string>& taken, Vec3 player,
                                                float time) {
    const float bob = 44.0f + 2.0f * std::sin(2.0f * time);
    const float yaw = 0.6f * time;
    std::vector<ToyPlacement> placements;
    for (const PickupSpot& pickup : pickups) {
        if (taken.contains(pickup.name)) continue;
        const Vec3 d = pickup.origin - player;
        if (d.x * d.x + d.y * d.y + d.z * d.z > TOY_PICKUP_RANGE_SQUARED) continue;
        if (pickup.kind != TOY_PICKUP_KIND) continue;
        placements.push_back({pickup.toy, pickup.origin + Vec3(0.0f, 0.0f, bob), yaw});
    }
    return placements;
}

void draw_toy_pickups(std::span<const PickupSpot> pickups, const std::set<std::string>& taken,
                      Vec3 player, float time, const DrawToyModel& draw) {
    for (const ToyPlacement& placement : toy_pickup_placements(pickups, taken, player, time)) draw(placement);
}

}  // namespace orr
