#include "map_builder.hpp"

#include <bit>
#include <cmath>
#include <limits>

#include "core/float.hpp"

namespace orr::fixturepack {

namespace {

using PlaneKey = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>;

// Adding +0 turns -0 into +0, so equal planes get equal bytes.
F3 to_f3(const D3& v) {
    return {static_cast<float>(v[0]) + 0.0f, static_cast<float>(v[1]) + 0.0f, static_cast<float>(v[2]) + 0.0f};
}

// Texture coordinates from the two axes the face is closest to facing; 64 units a repeat.
std::array<float, 2> planar_st(const D3& p, const D3& n) {
    const double ax = std::fabs(n[0]), ay = std::fabs(n[1]), az = std::fabs(n[2]);
    double u, v;
    if (az >= ax && az >= ay) {
        u = p[0];
        v = -p[1];
    } else if (ax >= ay) {
        u = p[1];
        v = -p[2];
    } else {
        u = p[0];
        v = -p[2];
    }
    return {static_cast<float>(u / 64.0), static_cast<float>(v / 64.0)};
}

Result<std::int32_t> count_i32(std::size_t n) {
    if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return make_error("Map table too large");
    return static_cast<std::int32_t>(n);
}

}  // namespace

MapBuilder::MapBuilder() : models_(1) {}

Result<int> MapBuilder::add_shader(const BspShader& s) {
    if (s.name.empty() || s.name.size() > 64) return make_error("Shader name must be 1 to 64 bytes: " + s.name);
    for (std::size_t i = 0; i < shaders_.size(); ++i) {
        if (shaders_[i].name != s.name) continue;
        if (shaders_[i].surface_flags != s.surface_flags || shaders_[i].content_flags != s.content_flags)
            return make_error("Shader declared twice with other flags: " + s.name);
        return static_cast<int>(i);
    }
    shaders_.push_back(s);
    return static_cast<int>(shaders_.size() - 1);
}

int MapBuilder::add_inline_model() {
    models_.emplace_back();
    return static_cast<int>(models_.size() - 1);
}

Result<void> MapBuilder::add_brush(int model, const ConvexBrush& brush) {
    if (model < 0 || model >= model_count()) return make_error("No model " + std::to_string(model));
    if (brush.shader < 0 || static_cast<std::size_t>(brush.shader) >= shaders_.size())
        return make_error("Brush names an unknown shader");
    for (const auto& s : brush.sides)
        if (s.shader < 0 || static_cast<std::size_t>(s.shader) >= shaders_.size())
            return make_error("Brush side names an unknown shader");
    TRY(brush_faces(brush));
    models_[static_cast<std::size_t>(model)].push_back(brush);
    return ok();
}

Result<BspFile> MapBuilder::build() const {
    BspFile f;
    f.shaders = shaders_;
    f.entities = entities_;
    f.lightmaps.assign(lightmap_count_ * LIGHTMAP_BYTES, 128);
    std::map<PlaneKey, std::int32_t> plane_index;

    auto plane_of = [&](const BrushPlane& p) -> Result<std::int32_t> {
        BspPlane bp{to_f3(p.normal), static_cast<float>(p.dist) + 0.0f};
        PlaneKey key{std::bit_cast<std::uint32_t>(bp.normal[0]), std::bit_cast<std::uint32_t>(bp.normal[1]),
                     std::bit_cast<std::uint32_t>(bp.normal[2]), std::bit_cast<std::uint32_t>(bp.dist)};
        auto it = plane_index.find(key);
        if (it != plane_index.end()) return it->second;
        const std::int32_t n = TRY(count_i32(f.planes.size()));
        f.planes.push_back(bp);
        plane_index.emplace(key, n);
        return n;
    };

    for (const auto& brushes : models_) {
        BspModelRecord m;
        m.first_surface = TRY(count_i32(f.surfaces.size()));
        m.first_brush = TRY(count_i32(f.brushes.size()));
        D3 lo{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
              std::numeric_limits<double>::infinity()};
        D3 hi{-lo[0], -lo[1], -lo[2]};
        for (const auto& b : brushes) {
            const auto faces = TRY(brush_faces(b));
            BspBrushRecord rec;
            rec.first_side = TRY(count_i32(f.brush_sides.size()));
            rec.side_count = TRY(count_i32(b.sides.size()));
            rec.shader = b.shader;
            for (std::size_t i = 0; i < b.sides.size(); ++i) {
                const BrushPlane& side = b.sides[i];
                f.brush_sides.push_back({TRY(plane_of(side)), side.shader});
                for (const auto& p : faces[i])
                    for (std::size_t k = 0; k < 3; ++k) {
                        lo[k] = std::fmin(lo[k], p[k]);
                        hi[k] = std::fmax(hi[k], p[k]);
                    }
                if (shaders_[static_cast<std::size_t>(side.shader)].surface_flags & SURF_NODRAW) continue;
                BspSurfaceRecord s;
                s.shader = side.shader;
                s.type = SURFACE_PLANAR;
                s.first_vertex = TRY(count_i32(f.vertices.size()));
                s.vertex_count = TRY(count_i32(faces[i].size()));
                s.first_index = TRY(count_i32(f.indexes.size()));
                for (const auto& p : faces[i]) {
                    BspDrawVertex v;
                    v.position = to_f3(p);
                    v.st = planar_st(p, side.normal);
                    v.normal = to_f3(side.normal);
                    f.vertices.push_back(v);
                }
                for (std::int32_t k = 1; k + 1 < s.vertex_count; ++k) {
                    f.indexes.push_back(0);
                    f.indexes.push_back(k);
                    f.indexes.push_back(k + 1);
                }
                s.index_count = TRY(count_i32(f.indexes.size())) - s.first_index;
                f.surfaces.push_back(s);
            }
            f.brushes.push_back(rec);
        }
        if (brushes.empty()) lo = hi = D3{0, 0, 0};
        m.mins = to_f3(lo);
        m.maxs = to_f3(hi);
        m.surface_count = TRY(count_i32(f.surfaces.size())) - m.first_surface;
        m.brush_count = TRY(count_i32(f.brushes.size())) - m.first_brush;
        f.models.push_back(m);
    }

    // One cluster holding every world surface: a node whose two children are the one leaf.
    const BspModelRecord& world = f.models.front();
    if (!f.planes.empty()) {
        f.nodes.push_back({0, -1, -1});
        BspLeaf leaf;
        leaf.cluster = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            leaf.mins[k] = saturating_cast<std::int32_t>(std::floor(world.mins[k]));
            leaf.maxs[k] = saturating_cast<std::int32_t>(std::ceil(world.maxs[k]));
        }
        leaf.first_leaf_surface = 0;
        leaf.leaf_surface_count = world.surface_count;
        for (std::int32_t i = 0; i < world.surface_count; ++i) f.leaf_surfaces.push_back(world.first_surface + i);
        f.leaves.push_back(leaf);
        f.visibility = self_visibility(1);
    }
    return f;
}

}  // namespace orr::fixturepack
