// Collision queries on bodies and objects: cinematic end points, riders of
// moving models, clearance probes, raised path points and light occlusion.
#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "bsp/entity_text.hpp"
#include "core/error.hpp"
#include "traversal/player_body.hpp"

namespace orr {

// Fails with "Cinematic endpoint obstructed: " and the spot as Vec3(x, y, z).
Result<void> place_player_body_at(Player& body, const CollisionWorld& world, const Transform& spot);
bool on_model_floor(const ModelShape& shape, Vec3 feet);
bool stands_on_model(const CollisionWorld& world, const ModelShape& shape_before, Vec3 feet, bool pure_lift);
// True when the move may happen (riders are then carried); false changes nothing.
bool carry_bodies_with_model(const CollisionWorld& world, const ModelShape& shape_before,
                             const ModelShape& shape_after, const Transform& pose_before,
                             const Transform& pose_after, bool carry, std::span<Player* const> bodies);
std::array<bool, 6> probe_clear_heights(const std::array<float, 6>& heights, const CollisionWorld& world, Vec3 base,
                                        Vec3 offset, Vec3 half_extents);
std::vector<Vec3> collect_raised_path_points(std::span<const MapEntity> entities, const CollisionWorld& world);

// Whether the viewer sees a light at this position past the world.
bool light_visible(const CollisionWorld& world, Vec3 viewer, Vec3 light);
// Keeps the lights (records with a leading `position`) the viewer can see, in order.
template <class Light>
void drop_occluded_lights(std::vector<Light>& lights, const CollisionWorld& world, Vec3 viewer) {
    std::erase_if(lights, [&](const Light& l) { return !light_visible(world, viewer, l.position); });
}

// The yaw (about z) of a rotation's Z-Y-X Euler decomposition.
float rotation_yaw(const Quat& q);

}  // namespace orr
