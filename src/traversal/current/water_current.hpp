// Water currents: tubes along paths of map nodes that push a body along the
// path up to a speed cap.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "bsp/entity_text.hpp"
#include "collision/collision_world.hpp"
#include "core/error.hpp"

namespace orr {

struct CurrentNode {
    Vec3 origin = Vec3(0.0f);
    float speed = 100.0f;
    float radius = 256.0f;
    float maxspeed = 200.0f;
    bool active = true;
};

// Never without nodes: the map builder makes none empty.
struct WaterCurrent {
    std::vector<CurrentNode> nodes;
    bool damp_opposing = false;
    bool water_only = false;
};

struct CurrentSample {
    const WaterCurrent* current = nullptr;
    float distance = 0.0f;
    Vec3 flow = Vec3(0.0f);
    float cap = 0.0f;
};

std::optional<CurrentSample> sample_water_current(Vec3 point, const WaterCurrent& current);
void apply_water_currents(std::span<const WaterCurrent> currents, const CollisionWorld& world, Vec3 feet,
                          Vec3& velocity);

// The map's currents from "info_grav_pathnode" entities: a path starts at a
// node with spawn flag 1 and follows "target" to "targetname".
Result<std::vector<WaterCurrent>> build_water_currents(std::span<const MapEntity> entities,
                                                       const CollisionWorld& world);

}  // namespace orr
