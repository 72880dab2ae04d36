// Small worlds for the player body: boxes, liquid volumes and extra solid shapes.
#pragma once

#include <vector>

#include "collision/collision_world.hpp"
#include "collision_test_maps.hpp"

namespace orr::test {

struct Liquid {
    Vec3 minimum, maximum;
    std::uint32_t contents;
};

inline CollisionWorld body_world(std::vector<BoxCorners> boxes, std::vector<Liquid> liquids = {},
                                 std::vector<ModelShape> extras = {}) {
    CollisionWorld world = build_box_world(boxes);
    std::vector<LiquidVolume> volumes;
    for (const Liquid& l : liquids) volumes.push_back({box_model_shape(l.minimum, l.maximum), l.contents});
    replace_liquid_volumes(world, std::move(volumes));
    replace_extra_shapes(world, std::move(extras));
    return world;
}

inline const BoxCorners FLOOR{Vec3(-4000, -4000, -64), Vec3(4000, 4000, 0)};

// A solid block under the plane through the origin whose normal has this z.
inline ModelShape slope_block(float normal_z) {
    std::vector<Plane> planes = box_planes(Vec3(-1000), Vec3(1000));
    planes.push_back({slope_normal(normal_z), 0.0f});
    return compute_piece_bounds({CollisionPiece{planes, {Vec3(-1000), Vec3(1000)}}});
}

}  // namespace orr::test
