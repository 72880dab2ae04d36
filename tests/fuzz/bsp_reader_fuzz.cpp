// fuzz-libs: orr_bsp
// fuzz-seeds: map
// Parses arbitrary bytes as a map; whatever parses is tessellated and its
// visibility queried, which must hold because the parser validated it.
#include <cstdint>
#include <span>

#include "bsp/bsp_map.hpp"
#include "bsp/tessellation.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto map = orr::parse_bsp_map(std::span(data, size));
    if (!map) return 0;
    for (const auto& surface : map->surfaces) (void)orr::tessellate_bsp_surface(*map, surface);
    for (const auto& v : map->vertices) {
        auto cluster = orr::cluster_at_point(map->visibility, v.position, map->planes);
        (void)orr::visible_surfaces(map->visibility, cluster);
    }
    return 0;
}
