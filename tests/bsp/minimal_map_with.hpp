// The minimal test map, read by the engine's reader, with its entities replaced.
#pragma once

#include <utility>
#include <vector>

#include "bsp/bsp_builder.hpp"
#include "bsp/bsp_map.hpp"

namespace orr::test {

inline BspMap minimal_map_with(std::vector<MapEntity> entities) {
    const auto bytes = minimal_map().bytes();
    BspMap map = parse_bsp_map(bytes).value();
    map.entities = std::move(entities);
    return map;
}

}  // namespace orr::test
