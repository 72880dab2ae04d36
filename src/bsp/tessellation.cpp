#include "bsp/tessellation.hpp"

#include <algorithm>
#include <cmath>

#include "core/float.hpp"

namespace orr {
namespace {

float weight(int a, float x) {
    switch (a) {
        case 0: return (1.0f - x) * (1.0f - x);
        case 1: return 2.0f * x * (1.0f - x);
        default: return x * x;
    }
}

BspVertex blend(const BspVertex* const (&points)[3][3], float t, float s) {
    BspVertex out;
    Vec3 normal(0.0f);
    float color[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            const float w = weight(a, t) * weight(b, s);
            const BspVertex& p = *points[a][b];
            out.position += p.position * w;
            out.texcoord += p.texcoord * w;
            out.lightmap_coord += p.lightmap_coord * w;
            normal += p.normal * w;
            for (int k = 0; k < 4; ++k) color[k] += static_cast<float>(p.color[k]) * w;
        }
    }
    const float inverse = 1.0f / length3(normal);
    out.normal = (inverse > 0.0f && std::isfinite(inverse)) ? normal * inverse : Vec3(0.0f);
    for (int k = 0; k < 4; ++k) out.color[k] = saturating_cast<std::uint8_t>(std::clamp(color[k], 0.0f, 255.0f));
    return out;
}

}  // namespace

SurfaceMesh tessellate_bsp_surface(const BspMap& map, const BspSurface& surface) {
    SurfaceMesh mesh;
    const BspVertex* base = map.vertices.data() + surface.first_vertex;
    if (surface.surface_type != SURFACE_PATCH) {
        mesh.vertices.assign(base, base + surface.vertex_count);
        mesh.indexes.reserve(surface.index_count);
        for (std::uint32_t i = 0; i < surface.index_count; ++i)
            mesh.indexes.push_back(static_cast<std::uint16_t>(map.indexes[surface.first_index + i]));
        return mesh;
    }
    const std::uint32_t width = surface.patch_width;
    const std::uint32_t across = (width - 1) / 2;
    const std::uint32_t down = (surface.patch_height - 1) / 2;
    mesh.vertices.reserve(static_cast<std::size_t>(across) * down * 25);
    mesh.indexes.reserve(static_cast<std::size_t>(across) * down * 96);
    for (std::uint32_t r = 0; r < down; ++r) {
        for (std::uint32_t c = 0; c < across; ++c) {
            const BspVertex* points[3][3];
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) points[a][b] = base + (2 * r + a) * width + (2 * c + b);
            const auto first = static_cast<std::uint16_t>(mesh.vertices.size());
            for (int g = 0; g < 5; ++g)
                for (int o = 0; o < 5; ++o)
                    mesh.vertices.push_back(blend(points, static_cast<float>(g) * 0.25f, static_cast<float>(o) * 0.25f));
            for (int k = 0; k < 4; ++k) {
                for (int l = 0; l < 4; ++l) {
                    const auto h = static_cast<std::uint16_t>(first + 5 * k + l);
                    for (int d : {0, 5, 1, 1, 5, 6}) mesh.indexes.push_back(static_cast<std::uint16_t>(h + d));
                }
            }
        }
    }
    return mesh;
}

}  // namespace orr
