#include "render/lights.hpp"

#include <algorithm>
#include <cmath>

#include "collision/box_trace.hpp"
#include "core/float.hpp"

namespace orr {

namespace {

constexpr float MAX_LIGHT_RADIUS = 8192.0f;

bool finite3(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void retain_valid_lights(std::vector<DynamicLight>& lights) {
    std::erase_if(lights, [](const DynamicLight& l) {
        return !finite3(l.position) || !finite3(l.colour) || !(l.radius > 0.0f) || !(l.radius <= MAX_LIGHT_RADIUS);
    });
}

std::vector<DynamicLight> nearest_visible_lights(std::vector<DynamicLight> lights, Vec3 viewer,
                                                 const SightTrace& trace) {
    retain_valid_lights(lights);
    std::vector<std::pair<float, DynamicLight>> ranked;
    ranked.reserve(lights.size());
    for (const auto& l : lights) {
        const Vec3 d = l.position - viewer;
        const float distance = length3(d);
        ranked.emplace_back(l.radius / (distance + l.radius), l);
    }
    // Largest influence first; NaN keys (a non-finite viewer) still order.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return TotalOrderLess{}(b.first, a.first); });
    if (ranked.size() > LIGHT_CANDIDATES) ranked.resize(LIGHT_CANDIDATES);
    std::vector<DynamicLight> seen;
    for (const auto& [influence, light] : ranked) {
        if (trace(viewer, light.position) >= LIGHT_VISIBLE_FRACTION) seen.push_back(light);
        if (seen.size() == MAX_FRAME_LIGHTS) break;
    }
    return seen;
}

void select_nearest_lights(std::vector<DynamicLight> candidates, Vec3 viewer, const CollisionWorld& world) {
    const auto point_trace = [&](Vec3 from, Vec3 to) { return trace_box(world, from, to, Vec3(0.0f)).fraction; };
    set_frame_lights(nearest_visible_lights(std::move(candidates), viewer, point_trace));
}

}  // namespace orr
