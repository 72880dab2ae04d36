// The world bodies of a hub map's encounters as solids and as targets of
// hits, the lines of their shock rings, and the fulcrum queries on a level's
// seesaws.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "collision/model_shape/model_shape.hpp"
#include "core/math.hpp"
#include "interaction/level_controller.hpp"
#include "npc/world_body.hpp"
#include "traversal/player_body.hpp"

namespace orr::interaction {

// The boxes of the active, living bodies with health, each under its id
// (3,000,000 + index): the ladybugs and scaled creatures a cube of 32 x
// scale, card guards 24 x 24 x 40 times their scale, boojums 24 x 24 x 28.
std::vector<WorldSolid> world_body_solids(std::span<const WorldBody> bodies);

// A hit on the active, living body its id names: card guards and boojums
// are shoved by 2.5 times the push, ladybugs by 3.3333333 times. The answer
// is the sound the creature makes; none for an id outside the bodies.
std::optional<std::string> push_world_impulse(std::span<WorldBody> bodies, const Hit& hit);

struct RingLine {
    Vec3 from = Vec3(0.0f);
    Vec3 to = Vec3(0.0f);
    Vec4 colour = Vec4(0.0f);  // RGBA
    bool operator==(const RingLine&) const = default;
};

// A ladybug's shock rings as 3D lines: per ring 24 segments of a circle of
// radius 250 x age + 12 at the ring's height, then 24 spokes to half the
// radius, spoke k rising by ((k mod 5) - 2) x 0.2 x radius; orange fading
// from 0.8 over 0.6 s. Other kinds have none.
std::vector<RingLine> body_ring_lines(const WorldBody& body);

// One of a level's moving entities as the fulcrum queries read it: its shape
// placed where it is now.
struct LevelEntity {
    std::uint64_t id = 0;
    std::string class_name;
    bool solid = false;
    ModelShape shape;
    float height = 0.0f;
};

// Where feet land on the solid seesaw ("func_fulcrum") of that id on the
// vertical line through the point's x and y, searched from 1024 above its
// height down to 1024 below: a floor (normal z at least 0.65) met by the
// standing box. None for another entity or a point that is not finite.
std::optional<Vec3> fulcrum_landing(std::span<const LevelEntity> entities, std::uint64_t id, Vec3 point);

// Whether the grounded body stands on that seesaw: the standing box meets its
// floor within 3 units below.
bool stands_on_fulcrum(std::span<const LevelEntity> entities, std::uint64_t id, const Player& body);

}  // namespace orr::interaction
