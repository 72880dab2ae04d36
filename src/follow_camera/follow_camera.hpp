// The follow camera: behind and beside the followed point, its pivot height
// smoothed, its boom swept through the world and the camera-only shapes,
// pulled in at once when something comes between and let out after a hold.
#pragma once

#include <limits>

#include "collision/collision_world.hpp"
#include "core/math.hpp"

namespace orr {

struct CameraPlacement {
    Vec3 position = Vec3(0.0f);
    Vec3 target = Vec3(0.0f);
    bool far = false;
    bool operator==(const CameraPlacement&) const = default;
};

struct FollowCamera {
    bool started = false;
    Vec3 last_target = Vec3(0.0f);
    float pivot_height = 0.0f;
    float distance = 0.0f;
    float hold = 0.0f;
    bool far = false;
    // The last placement given, kept when an update's input is not finite.
    CameraPlacement placement;
};

inline constexpr Vec3 CAMERA_BOX_HALF_EXTENTS(4.0f, 4.0f, 4.0f);

// Input that is not finite (target, view direction, distance or dt) changes
// nothing and gives the last placement.
CameraPlacement update_follow_camera(FollowCamera& state, const CollisionWorld& world, Vec3 target, Vec3 view,
                                     float wanted_distance, float dt);
CameraPlacement place_camera_boom(FollowCamera& state, const CollisionWorld& world, Vec3& pivot, Vec3 offset, float dt,
                                  bool reset, float longest = std::numeric_limits<float>::infinity());
// The free share of a camera-box sweep through the world and its camera shapes.
float sweep_camera_box(const CollisionWorld& world, Vec3 start, Vec3 end);

}  // namespace orr
