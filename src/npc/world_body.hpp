// The creatures a hub map keeps for its scripted encounters, as the world's
// solids, hits and shock rings read them: body i answers to the entity id
// 3,000,000 + i. Their behaviour steps and their sounds join them with the
// creatures themselves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/math.hpp"

namespace orr {

inline constexpr std::uint64_t WORLD_BODY_ID_BASE = 3'000'000;

// 0 and 1 are the two ladybugs, 2 a card guard, 3 a boojum.
inline constexpr std::uint8_t BODY_CARD_GUARD = 2;
inline constexpr std::uint8_t BODY_BOOJUM = 3;

// A ladybug's expanding shock ring.
struct ShockRing {
    Vec3 centre = Vec3(0.0f);
    float age = 0.0f;  // seconds
};

struct WorldBody {
    std::uint8_t kind = 0;
    bool active = false;
    bool alive = true;
    float health = 0.0f;
    Vec3 position = Vec3(0.0f);  // feet
    float scale = 1.0f;
    Vec3 velocity = Vec3(0.0f);
    std::vector<ShockRing> rings;
};

// One hit handed to a target.
struct Hit {
    std::uint64_t target = 0;
    float damage = 0.0f;
    Vec3 push = Vec3(0.0f);  // direction and strength of the shove
    std::uint8_t weapon = 0;
};

// A creature's hit handler: while it has health and the damage is a positive
// finite number, the push (times `push_factor`) joins its velocity, capped at
// 4000 units/s, and the damage takes its health down (not below 0; at 0 it
// dies). No push without damage. The answer is the sound it makes: none until
// the creatures' own sounds exist.
std::optional<std::string> take_body_hit(WorldBody& body, const Hit& hit, float push_factor);

}  // namespace orr
