// How an entity's "origin", "angles" and "angle" become a placement, the
// named-placement closures of the level modules, and the movement entities
// (jump pads, accelerators, ropes) bound to inline models.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bsp/bsp_map.hpp"
#include "collision/collision_world.hpp"
#include "core/math.hpp"

namespace orr {

struct PushEntity {
    CollisionShape shape;
    std::uint64_t entity = 0;
    Vec3 origin = Vec3(0.0f);
    Vec3 vector = Vec3(0.0f);  // launch velocity when aimed, else a unit direction
    float speed = 1000.0f;
    bool active = true;
    bool aimed = false;
    bool accelerate = false;
};

struct RopeEntity {
    std::uint64_t entity = 0;
    std::uint32_t model = 0;
    Vec3 origin = Vec3(0.0f);
    Vec3 top = Vec3(0.0f);
    float length = 0.0f;
    bool flag = true;
};

// The unnamed lists and flag belong to the collision world; this reader
// leaves them empty and false.
struct MovementEntities {
    std::vector<PushEntity> unused_first;
    std::vector<PushEntity> pushes;
    std::vector<RopeEntity> unused_second;
    std::vector<RopeEntity> ropes;
    bool flag = false;
};

Transform entity_placement(const MapEntity& entity);
Transform entity_yaw_placement(const MapEntity& entity);

Result<MovementEntities> read_movement_entities(const BspMap& map);

struct NamedPlacement {
    std::string name;
    Transform placement;
};
struct VentPlacement {
    std::string name;
    std::uint64_t entity = 0;
    Transform placement;
};
struct EffectEntity {
    std::uint64_t entity = 0;
    std::string name;
};

// Closures for collect_matching_entities: entity position and entity in, an item or nothing out.
std::optional<NamedPlacement> named_yaw_placements(std::size_t position, const MapEntity& entity);
std::optional<NamedPlacement> named_placements(std::size_t position, const MapEntity& entity);
std::optional<VentPlacement> vent_placements(std::size_t position, const MapEntity& entity);
std::optional<EffectEntity> qlair_effect_entities(std::size_t position, const MapEntity& entity);

}  // namespace orr
