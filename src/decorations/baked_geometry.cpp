#include "decorations/baked_geometry.hpp"

#include <cmath>

#include "core/float.hpp"
#include "core/rotation.hpp"
#include "core/text.hpp"

namespace orr {

std::size_t CellHash::operator()(const CellKey& c) const noexcept {
    std::uint64_t h = static_cast<std::uint32_t>(c.x);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(c.y);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(c.z);
    return static_cast<std::size_t>(h ^ (h >> 29));
}

std::string baked_texture_key(std::string_view name) {
    std::string key = ascii_lower(name);
    if (key.size() >= 4 && (key.ends_with(".tga") || key.ends_with(".ftx") || key.ends_with(".jpg")))
        key.resize(key.size() - 4);
    return key;
}

CellKey baked_cell_of(Vec3 p) {
    return {saturating_cast<std::int32_t>(std::floor(p.x)), saturating_cast<std::int32_t>(std::floor(p.y)),
            saturating_cast<std::int32_t>(std::floor(p.z))};
}

BakedGeometryIndex build_baked_geometry_index(const BspMap& map, std::uint32_t model_number) {
    BakedGeometryIndex index;
    if (model_number >= map.models.size()) return index;
    const BspModel& model = map.models[model_number];
    for (std::uint32_t s = model.first_surface; s < model.surface_end && s < map.surfaces.size(); ++s) {
        const BspSurface& surface = map.surfaces[s];
        if (surface.shader >= map.shaders.size()) continue;
        auto& cells = index.textures[baked_texture_key(map.shaders[surface.shader].name)];
        for (std::uint64_t v = surface.first_vertex;
             v < std::uint64_t{surface.first_vertex} + surface.vertex_count && v < map.vertices.size(); ++v) {
            const Vec3 p = map.vertices[v].position;
            cells[baked_cell_of(p)].push_back(p);
        }
    }
    return index;
}

bool baked_vertex_near(const BakedGeometryIndex& index, std::string_view name, Vec3 point) {
    const auto texture = index.textures.find(baked_texture_key(name));
    if (texture == index.textures.end()) return false;
    const CellKey centre = baked_cell_of(point);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dz = -1; dz <= 1; ++dz) {
                const CellKey cell{centre.x + dx, centre.y + dy, centre.z + dz};
                const auto found = texture->second.find(cell);
                if (found == texture->second.end()) continue;
                for (const Vec3& p : found->second) {
                    const Vec3 d = p - point;
                    if (dot3(d, d) < BAKED_PARTNER_DISTANCE_SQUARED) return true;
                }
            }
    return false;
}

bool is_baked_duplicate(const BakedGeometryIndex& index, const DecorationPlacement& placement,
                        const DecorationModel& model) {
    std::uint64_t samples = 0, hits = 0;
    for (const DecorationSurface& surface : model.surfaces) {
        auto skin = model.skins.find(surface.name);
        if (skin == model.skins.end()) skin = model.skins.find("all");
        if (skin == model.skins.end()) return false;
        const std::string primary = model.folder + "/" + skin->second;
        if (!surface.frames || surface.frames->empty()) continue;
        const std::vector<Vec3>& positions = surface.frames->front();
        const std::size_t step = std::max<std::size_t>(1, positions.size() / 32);
        for (std::size_t i = 0; i < positions.size(); i += step) {
            const Vec3 w = placement.origin + rotate_vector(placement.rotation, placement.scale * positions[i]);
            ++samples;
            if (baked_vertex_near(index, primary, w) || baked_vertex_near(index, skin->second, w)) ++hits;
        }
    }
    return samples >= 3 && hits * 10 >= samples * 9;
}

}  // namespace orr
