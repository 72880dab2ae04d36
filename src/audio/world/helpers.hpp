// Small helpers of the sound manager: the voice class of a player sound and
// how closed in a point stands.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "collision/collision_world.hpp"
#include "core/math.hpp"

namespace orr::audio {

// 0 pain, 1 choke, 2 gasp, 3 death; none for every other path.
std::optional<std::uint8_t> classify_zurod_voice(std::string_view path);

// 0 in the open (or inside solid) to 1 closed in on every side.
float estimate_enclosure(const CollisionWorld& world, Vec3 point);

}  // namespace orr::audio
