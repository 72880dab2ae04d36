// Any map surface as a self-contained triangle mesh; patches are cut into
// 3 x 3 control-point pieces of 5 x 5 vertices each.
#pragma once

#include <cstdint>
#include <vector>

#include "bsp/bsp_map.hpp"

namespace orr {

struct SurfaceMesh {
    std::vector<BspVertex> vertices;
    std::vector<std::uint16_t> indexes;  // three per triangle
};

// Never fails: the parser has validated every range it reads.
SurfaceMesh tessellate_bsp_surface(const BspMap& map, const BspSurface& surface);

}  // namespace orr
