// The movement entities of a map (jump pads, accelerators, steam, ropes)
// bound to inline models, with the shapes the body collides with.
#pragma once

#include <cstdint>
#include <vector>

#include "bsp/bsp_map.hpp"
#include "collision/model_shape/model_shape.hpp"
#include "core/error.hpp"
#include "core/math.hpp"

namespace orr {

// A push volume: `vector` is its direction and `speed` its strength; an aimed
// push launches, an accelerator pushes, and an accelerator with a negative
// strength is a steam volume.
struct PushEntity {
    ModelShape shape;
    std::uint64_t entity = 0;
    Vec3 origin = Vec3(0.0f);
    Vec3 vector = Vec3(0.0f);  // launch velocity when aimed, else a unit direction
    float speed = 1000.0f;
    bool active = true;
    bool aimed = false;
    bool accelerate = false;
};

// A rope record: `entity` is its identity, `top` its anchor and `flag` whether it is attached.
struct RopeEntity {
    std::uint64_t entity = 0;
    std::uint32_t model = 0;
    Vec3 origin = Vec3(0.0f);
    Vec3 top = Vec3(0.0f);
    float length = 0.0f;
    bool flag = true;
};

// The unnamed lists belong to the collision world; this reader leaves them
// empty. `flag` detaches every rope; it starts false.
struct MovementEntities {
    std::vector<PushEntity> unused_first;
    std::vector<PushEntity> pushes;
    std::vector<RopeEntity> unused_second;
    std::vector<RopeEntity> ropes;
    bool flag = false;
};

Result<MovementEntities> read_movement_entities(const BspMap& map);

}  // namespace orr
