#include "npc/world_body.hpp"

#include <algorithm>
#include <cmath>

namespace orr {

namespace {

constexpr float MAX_SPEED = 4000.0f;

bool finite_vector(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

std::optional<std::string> take_body_hit(WorldBody& body, const Hit& hit, float push_factor) {
    if (!(body.health > 0.0f) || !(hit.damage > 0.0f) || !std::isfinite(hit.damage)) return std::nullopt;
    if (finite_vector(hit.push)) {
        body.velocity += hit.push * push_factor;
        const float squared = dot3(body.velocity, body.velocity);
        if (squared > MAX_SPEED * MAX_SPEED) body.velocity *= MAX_SPEED / std::sqrt(squared);
    }
    body.health = std::max(body.health - hit.damage, 0.0f);
    if (body.health == 0.0f) body.alive = false;
    return std::nullopt;
}

}  // namespace orr
