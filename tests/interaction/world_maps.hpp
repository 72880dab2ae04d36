// Small maps for world tests: entities over inline models without brushes.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "interaction/world.hpp"

namespace orr::interaction {

// Inline models 1..3 are boxes without brushes; model 0 is the world.
inline BspMap map_with(std::vector<MapEntity> entities) {
    BspMap map;
    map.models.resize(4);
    for (std::size_t m = 1; m < map.models.size(); ++m) {
        map.models[m].mins = Vec3(-8.0f, -8.0f, 0.0f);
        map.models[m].maxs = Vec3(8.0f, 24.0f, 64.0f);
    }
    map.entities = std::move(entities);
    return map;
}

inline World build(std::vector<MapEntity> entities) {
    auto world = build_world_from_entities(map_with(std::move(entities)));
    EXPECT_TRUE(world.has_value()) << (world.has_value() ? "" : world.error().full());
    return std::move(world.value());
}

}  // namespace orr::interaction
