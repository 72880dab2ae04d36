#include "main/inspection.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "bsp/bsp_map.hpp"
#include "level/spawn_points.hpp"
#include "bsp/tessellation.hpp"
#include "collision/collision_world.hpp"
#include "core/float.hpp"
#include "core/vector_text.hpp"
#include "materials/material.hpp"
#include "materials/texture.hpp"

namespace orr {

namespace {

std::string spawn_text(const SpawnPoint& spawn) {
    return vec3_plain_text(spawn.position) + " yaw " + shortest_fixed_text(spawn.yaw);
}

bool generates_geometry(const BspSurface& surface) {
    return surface.surface_type == SURFACE_PLANAR || surface.surface_type == SURFACE_PATCH ||
           surface.surface_type == SURFACE_TRIANGLE_SOUP;
}

// Every index the tessellation generates must name one of its vertices.
Result<void> check_generated_geometry(const BspMap& map, std::string_view name) {
    for (const BspSurface& surface : map.surfaces) {
        if (!generates_geometry(surface)) continue;
        const SurfaceMesh mesh = tessellate_bsp_surface(map, surface);
        const bool valid = std::all_of(mesh.indexes.begin(), mesh.indexes.end(),
                                       [&](std::uint16_t i) { return i < mesh.vertices.size(); });
        if (!valid) return Error(fmt::format("Invalid generated index in {}", name));
    }
    return ok();
}

}  // namespace

Result<void> check_known_map(const AssetPack& pack, std::string_view map) {
    const std::vector<std::string> maps = list_map_names(pack);
    if (std::find(maps.begin(), maps.end(), map) == maps.end())
        return Error(fmt::format("Unknown map '{}'; use --list", map));
    return ok();
}

Result<void> inspect_map(AssetPack& pack, std::string_view map_name, const PrintText& print) {
    TRY(check_known_map(pack, map_name));
    const BspMap map = TRY(read_bsp_map(pack, map_name));
    const BspModel& world = map.world_model;
    TRY(print(fmt::format("Map: {}\nFormat: FAKK 42\nArchives: {}\nVertices: {}\nSurfaces: {} (world: {})\n"
                          "Entities: {}\nLightmaps: {}\nSpawn: {}\n",
                          map_name, pack.archives.size(), map.vertices.size(), map.surfaces.size(),
                          world.surface_end - world.first_surface, map.entities.size(),
                          map.lightmap_data.size() / LIGHTMAP_BYTES, spawn_text(default_spawn_point(map)))));
    return ok();
}

Result<void> validate_pack(AssetPack& pack, const PrintText& print) {
    const std::vector<std::string> maps = list_map_names(pack);
    std::uint64_t vertices = 0;
    std::uint64_t surfaces = 0;
    for (const std::string& name : maps) {
        const BspMap map = TRY(read_bsp_map(pack, name).context(name));
        const CollisionWorld collision =
            TRY(build_collision_world(map, PLAYER_SOLID_MASK).context(fmt::format("Collision in {}", name)));
        TRY(check_generated_geometry(map, name));
        TRY(print(fmt::format("OK {:16} {:6} vertices {:5} surfaces {:4} entities | {} solid brushes, {} patch "
                              "facets\n",
                              name, map.vertices.size(), map.surfaces.size(), map.entities.size(),
                              collision.brush_piece_count, collision.patch_piece_count)));
        vertices += map.vertices.size();
        surfaces += map.surfaces.size();
    }
    const std::vector<std::string> images = list_ftx_entries(pack);
    for (const std::string& entry : images) {
        const std::vector<std::uint8_t> bytes = TRY(read_asset_bytes(pack, entry).context(entry));
        TRY(parse_ftx_texture(bytes).context(entry));
    }
    const MaterialTable materials = TRY(load_material_scripts(pack));
    TRY(print(fmt::format("PASS: {} maps, {} vertices, {} surfaces, {} FTX images, {} materials.\n", maps.size(),
                          vertices, surfaces, images.size(), materials.size())));
    return ok();
}

}  // namespace orr
