#include "follow_camera/follow_camera.hpp"

#include <algorithm>
#include <cmath>

#include "collision/box_trace.hpp"
#include "collision/model_shape/model_shape.hpp"

namespace orr {

namespace {

constexpr float HOLD_SECONDS = 0.12f;

bool finite3(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

float sweep_camera_box(const CollisionWorld& world, Vec3 start, Vec3 end) {
    const Trace t = trace_box(world, start, end, CAMERA_BOX_HALF_EXTENTS);
    if (t.start_solid) return 0.0f;
    float fraction = t.fraction;
    for (const ModelShape& shape : world.camera_shapes) {
        const Trace m = trace_box_vs_model(shape, start, end, CAMERA_BOX_HALF_EXTENTS);
        if (m.start_solid) return 0.0f;
        fraction = std::min(fraction, m.fraction);
    }
    return fraction;
}

CameraPlacement update_follow_camera(FollowCamera& state, const CollisionWorld& world, Vec3 target, Vec3 view,
                                     float wanted_distance, float dt) {
    if (!finite3(target) || !finite3(view) || std::isnan(wanted_distance) || !std::isfinite(dt)) return state.placement;
    dt = std::min(std::max(dt, 0.0f), 0.05f);
    const float g = target.z + 36.0f;
    float h = g;
    bool reset = true;
    if (state.started && length3(target - state.last_target) <= 128.0f) {
        h = state.pivot_height + (g - state.pivot_height) * (1.0f - std::exp(-18.0f * dt));
        h = std::min(std::max(h, g - 12.0f), g + 12.0f);
        reset = false;
    }
    state.started = true;
    state.last_target = target;
    state.pivot_height = h;

    const float pivot_fraction = sweep_camera_box(world, Vec3(target.x, target.y, g), Vec3(target.x, target.y, h));
    Vec3 pivot(target.x, target.y, g + (h - g) * pivot_fraction);

    const float d = std::min(std::max(wanted_distance, 0.0f), 1024.0f);
    const float l = length2(Vec2(view.x, view.y));
    const float inverse = 1.0f / l;
    const Vec2 side = inverse > 0.0f && std::isfinite(inverse) ? Vec2(view.y * inverse, -view.x * inverse) * 24.0f
                                                               : Vec2(0.0f);
    const Vec3 offset(side.x - d * view.x, side.y - d * view.y, 12.0f - d * view.z);
    state.placement = place_camera_boom(state, world, pivot, offset, dt, reset);
    return state.placement;
}

CameraPlacement place_camera_boom(FollowCamera& state, const CollisionWorld& world, Vec3& pivot, Vec3 offset, float dt,
                                  bool reset, float longest) {
    const float r = length3(offset);
    const float t = sweep_camera_box(world, pivot, pivot + offset) * r;
    const float b = std::isnan(std::min(t, longest)) ? t : std::min(t, longest);
    float a = 0.0f;
    if (reset) {
        state.distance = b;
        state.hold = t < r ? HOLD_SECONDS : 0.0f;
        a = b;
    } else if (t < state.distance || (t < r && t <= state.distance + 0.01f)) {
        state.distance = t;
        state.hold = HOLD_SECONDS;
        a = t;
    } else if (b < state.distance) {
        state.distance += (b - state.distance) * (1.0f - std::exp(-12.0f * dt));
        state.hold = HOLD_SECONDS;
        a = state.distance;
    } else {
        const float run = std::max(dt - state.hold, 0.0f);
        state.hold = std::max(state.hold - dt, 0.0f);
        state.distance += (b - state.distance) * (1.0f - std::exp(-8.0f * run));
        a = state.distance;
    }
    state.far = state.far ? a > 30.0f : a > 42.0f;
    const Vec3 camera = pivot + offset * (a / std::max(r, 0.001f));
    if (a < 0.1f) {
        const float inverse = 1.0f / r;
        pivot = inverse > 0.0f && std::isfinite(inverse) ? camera - offset * inverse : camera;
    }
    return CameraPlacement{camera, pivot, state.far};
}

}  // namespace orr
