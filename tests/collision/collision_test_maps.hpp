// Maps for collision tests: small parsed maps put together in memory (for the
// build rules, including data no writer would produce), and maps written by
// the fixture writer and read back by the map parser.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "bsp/bsp_map.hpp"
#include "bsp/entity_text.hpp"
#include "collision/model_shape/collision_piece.hpp"
#include "core/math.hpp"
#include "fixturepack/bsp.hpp"
#include "fixturepack/geometry.hpp"
#include "fixturepack/map_builder.hpp"

namespace orr::test {

// The value of a result a test cannot go on without.
template <class T>
T must(Result<T> r) {
    if (!r) {
        ADD_FAILURE() << r.error().full();
        std::abort();
    }
    return std::move(r).value();
}

inline std::vector<Plane> box_planes(Vec3 m, Vec3 M) {
    return {{Vec3(1, 0, 0), M.x},  {Vec3(-1, 0, 0), -m.x}, {Vec3(0, 1, 0), M.y},
            {Vec3(0, -1, 0), -m.y}, {Vec3(0, 0, 1), M.z},  {Vec3(0, 0, -1), -m.z}};
}

// A unit normal in the x-z plane whose z is exactly `z` (as an f32).
inline Vec3 slope_normal(float z) { return Vec3(-std::sqrt(1.0f - z * z), 0.0f, z); }

class MemoryMap {
public:
    std::uint32_t shader(std::uint32_t contents, std::uint32_t surface_flags = 0) {
        map_.shaders.push_back({"textures/test/" + std::to_string(map_.shaders.size()), surface_flags, contents});
        return static_cast<std::uint32_t>(map_.shaders.size() - 1);
    }
    std::uint32_t brush(const std::vector<Plane>& planes, std::uint32_t shader) {
        BspBrush b;
        b.first_side = static_cast<std::uint32_t>(map_.brush_side_planes.size());
        for (const Plane& p : planes) {
            map_.brush_side_planes.push_back(static_cast<std::uint32_t>(map_.planes.size()));
            map_.planes.push_back({p.normal, p.distance});
        }
        b.side_end = static_cast<std::uint32_t>(map_.brush_side_planes.size());
        b.shader = shader;
        map_.brushes.push_back(b);
        return static_cast<std::uint32_t>(map_.brushes.size() - 1);
    }
    std::uint32_t box(Vec3 m, Vec3 M, std::uint32_t shader) { return brush(box_planes(m, M), shader); }
    // A flat 3 x 3 control-point patch on z = height over the square lo..hi.
    void flat_patch(float lo, float hi, float height, std::uint32_t shader) {
        BspSurface s;
        s.shader = shader;
        s.surface_type = SURFACE_PATCH;
        s.first_vertex = static_cast<std::uint32_t>(map_.vertices.size());
        s.vertex_count = 9;
        s.patch_width = 3;
        s.patch_height = 3;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                BspVertex v;
                v.position = Vec3(lo + (hi - lo) * 0.5f * static_cast<float>(i),
                                  lo + (hi - lo) * 0.5f * static_cast<float>(j), height);
                v.normal = Vec3(0, 0, 1);
                map_.vertices.push_back(v);
            }
        map_.surfaces.push_back(s);
    }
    void entities(std::vector<MapEntity> list) { map_.entities = std::move(list); }

    // Model 0 takes every brush and surface added so far, with the given bounds.
    BspMap world(Vec3 mins = Vec3(-4096.0f), Vec3 maxs = Vec3(4096.0f)) {
        BspMap out = map_;
        BspModel m;
        m.mins = mins;
        m.maxs = maxs;
        m.brush_end = static_cast<std::uint32_t>(out.brushes.size());
        m.surface_end = static_cast<std::uint32_t>(out.surfaces.size());
        out.world_model = m;
        out.models = {m};
        return out;
    }

private:
    BspMap map_;
};

// A map through the writer and the parser: world boxes, then inline models.
class WrittenMap {
public:
    WrittenMap() = default;
    int shader(std::uint32_t contents) {
        return must(
            builder_.add_shader({"textures/test/c" + std::to_string(contents), fixturepack::SURF_NODRAW, contents}));
    }
    void add(int model, const fixturepack::ConvexBrush& brush) {
        auto added = builder_.add_brush(model, brush);
        ASSERT_TRUE(added) << added.error().full();
    }
    void box(int model, fixturepack::D3 m, fixturepack::D3 M, std::uint32_t contents = 1) {
        add(model, must(fixturepack::make_box(m, M, shader(contents))));
    }
    int inline_model() { return builder_.add_inline_model(); }
    void entities(std::string text) { builder_.set_entities(std::move(text)); }
    BspMap parse() const {
        const auto file = must(builder_.build());
        const auto bytes = must(fixturepack::write_bsp(file));
        return must(parse_bsp_map(bytes));
    }

private:
    fixturepack::MapBuilder builder_;
};

}  // namespace orr::test
