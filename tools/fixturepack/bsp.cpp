#include "bsp.hpp"

#include <limits>

namespace orr::fixturepack {

namespace {

constexpr std::size_t NAME_FIELD = 64;

void vec(ByteWriter& w, const F3& v) {
    for (float f : v) w.f32(f);
}

Result<void> check_name(const std::string& name) {
    if (name.size() > NAME_FIELD) return make_error("Shader name longer than 64 bytes: " + name);
    if (name.find('\0') != std::string::npos) return make_error("Shader name with NUL");
    return ok();
}

}  // namespace

Result<Bytes> write_bsp(const BspFile& f) {
    ByteWriter w;
    w.text("FAKK");
    w.i32(BSP_VERSION);
    w.u32(0);
    w.zeros(8 * BSP_LUMP_COUNT);

    auto lump = [&](int index, auto&& body) -> Result<void> {
        const std::size_t before = w.size();
        w.pad_to(4);
        const std::size_t start = w.size();
        TRY(body());
        const std::size_t length = w.size() - start;
        if (length == 0) w.truncate(before);
        if (w.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            return make_error("Map file too large");
        if (length > 0) {
            w.patch_i32(12 + 8 * static_cast<std::size_t>(index), static_cast<std::int32_t>(start));
            w.patch_i32(16 + 8 * static_cast<std::size_t>(index), static_cast<std::int32_t>(length));
        }
        return ok();
    };

    TRY(lump(LUMP_SHADERS, [&]() -> Result<void> {
        for (const auto& s : f.shaders) {
            TRY(check_name(s.name));
            w.fixed_text(s.name, NAME_FIELD);
            w.u32(s.surface_flags);
            w.u32(s.content_flags);
            w.u32(0);
        }
        return ok();
    }));
    TRY(lump(LUMP_PLANES, [&]() -> Result<void> {
        for (const auto& p : f.planes) {
            vec(w, p.normal);
            w.f32(p.dist);
        }
        return ok();
    }));
    TRY(lump(LUMP_LIGHTMAPS, [&]() -> Result<void> {
        if (f.lightmaps.size() % LIGHTMAP_BYTES != 0) return make_error("Lightmap data is not whole lightmaps");
        w.bytes(f.lightmaps);
        return ok();
    }));
    TRY(lump(LUMP_SURFACES, [&]() -> Result<void> {
        for (const auto& s : f.surfaces) {
            w.i32(s.shader);
            w.u32(0);
            w.i32(s.type);
            w.i32(s.first_vertex);
            w.i32(s.vertex_count);
            w.i32(s.first_index);
            w.i32(s.index_count);
            w.i32(s.lightmap);
            w.zeros(64);
            w.i32(s.patch_width);
            w.i32(s.patch_height);
            w.u32(0);
        }
        return ok();
    }));
    TRY(lump(LUMP_VERTICES, [&]() -> Result<void> {
        for (const auto& v : f.vertices) {
            vec(w, v.position);
            w.f32(v.st[0]);
            w.f32(v.st[1]);
            w.f32(v.lightmap_st[0]);
            w.f32(v.lightmap_st[1]);
            vec(w, v.normal);
            for (auto c : v.color) w.u8(c);
        }
        return ok();
    }));
    TRY(lump(LUMP_INDEXES, [&]() -> Result<void> {
        for (auto i : f.indexes) w.i32(i);
        return ok();
    }));
    TRY(lump(LUMP_LEAF_SURFACES, [&]() -> Result<void> {
        for (auto i : f.leaf_surfaces) w.i32(i);
        return ok();
    }));
    TRY(lump(LUMP_LEAVES, [&]() -> Result<void> {
        for (const auto& l : f.leaves) {
            w.i32(l.cluster);
            w.u32(0);
            for (auto v : l.mins) w.i32(v);
            for (auto v : l.maxs) w.i32(v);
            w.i32(l.first_leaf_surface);
            w.i32(l.leaf_surface_count);
            w.zeros(8);
        }
        return ok();
    }));
    TRY(lump(LUMP_NODES, [&]() -> Result<void> {
        for (const auto& n : f.nodes) {
            w.i32(n.plane);
            w.i32(n.front);
            w.i32(n.back);
            w.zeros(24);
        }
        return ok();
    }));
    TRY(lump(LUMP_BRUSH_SIDES, [&]() -> Result<void> {
        for (const auto& s : f.brush_sides) {
            w.i32(s.plane);
            w.i32(s.shader);
        }
        return ok();
    }));
    TRY(lump(LUMP_BRUSHES, [&]() -> Result<void> {
        for (const auto& b : f.brushes) {
            w.i32(b.first_side);
            w.i32(b.side_count);
            w.i32(b.shader);
        }
        return ok();
    }));
    TRY(lump(LUMP_FOGS, [&]() -> Result<void> {
        for (const auto& g : f.fogs) {
            TRY(check_name(g.name));
            w.fixed_text(g.name, NAME_FIELD);
            w.i32(g.brush);
            w.i32(g.visible_side);
        }
        return ok();
    }));
    TRY(lump(LUMP_MODELS, [&]() -> Result<void> {
        for (const auto& m : f.models) {
            vec(w, m.mins);
            vec(w, m.maxs);
            w.i32(m.first_surface);
            w.i32(m.surface_count);
            w.i32(m.first_brush);
            w.i32(m.brush_count);
        }
        return ok();
    }));
    TRY(lump(LUMP_ENTITIES, [&]() -> Result<void> {
        w.text(f.entities);
        return ok();
    }));
    TRY(lump(LUMP_VISIBILITY, [&]() -> Result<void> {
        w.bytes(f.visibility);
        return ok();
    }));
    return w.take();
}

Bytes self_visibility(std::int32_t clusters) {
    ByteWriter w;
    const std::int32_t row = (clusters + 7) / 8;
    w.i32(clusters);
    w.i32(row);
    for (std::int32_t a = 0; a < clusters; ++a) {
        Bytes r(static_cast<std::size_t>(row), 0);
        r[static_cast<std::size_t>(a / 8)] = static_cast<std::uint8_t>(1u << (a % 8));
        w.bytes(r);
    }
    return w.take();
}

}  // namespace orr::fixturepack
