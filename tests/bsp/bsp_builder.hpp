// Writes FAKK version 42 map bytes for tests, record by record from the
// byte layout, so that tests can also write every kind of broken map.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace orr::test {

class Record {
public:
    Record& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    Record& u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    Record& f32(float v) { return u32(std::bit_cast<std::uint32_t>(v)); }
    Record& name(const std::string& text, std::size_t size = 64) {
        std::string padded = text;
        padded.resize(size, '\0');
        bytes.insert(bytes.end(), padded.begin(), padded.end());
        return *this;
    }
    Record& u8(std::uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    Record& zeros(std::size_t n) {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }
    std::vector<std::uint8_t> bytes;
};

struct TestVertex {
    std::array<float, 3> position{};
    std::array<float, 2> texcoord{};
    std::array<float, 2> lightmap{};
    std::array<float, 3> normal{0, 0, 1};
    std::array<std::uint8_t, 4> color{255, 255, 255, 255};
};

inline std::vector<std::uint8_t> shader_record(const std::string& name, std::uint32_t surface = 0, std::uint32_t content = 1) {
    return Record().name(name).u32(surface).u32(content).zeros(4).bytes;
}
inline std::vector<std::uint8_t> vertex_record(const TestVertex& v) {
    Record r;
    for (float f : v.position) r.f32(f);
    for (float f : v.texcoord) r.f32(f);
    for (float f : v.lightmap) r.f32(f);
    for (float f : v.normal) r.f32(f);
    for (auto c : v.color) r.u8(c);
    return r.bytes;
}
struct TestSurface {
    std::int32_t shader = 0, type = 3, first_vertex = 0, vertex_count = 3, first_index = 0, index_count = 3,
                 lightmap = -1, width = 0, height = 0;
};
inline std::vector<std::uint8_t> surface_record(const TestSurface& s) {
    return Record()
        .i32(s.shader).zeros(4).i32(s.type).i32(s.first_vertex).i32(s.vertex_count).i32(s.first_index)
        .i32(s.index_count).i32(s.lightmap).zeros(64).i32(s.width).i32(s.height).zeros(4).bytes;
}
inline std::vector<std::uint8_t> plane_record(float x, float y, float z, float d) {
    return Record().f32(x).f32(y).f32(z).f32(d).bytes;
}
inline std::vector<std::uint8_t> ints_record(std::initializer_list<std::int32_t> values, std::size_t pad = 0) {
    Record r;
    for (auto v : values) r.i32(v);
    r.zeros(pad);
    return r.bytes;
}
inline std::vector<std::uint8_t> model_record(std::array<float, 3> mins, std::array<float, 3> maxs, std::int32_t first_surface,
                                              std::int32_t surface_count, std::int32_t first_brush, std::int32_t brush_count) {
    Record r;
    for (float f : mins) r.f32(f);
    for (float f : maxs) r.f32(f);
    return r.i32(first_surface).i32(surface_count).i32(first_brush).i32(brush_count).bytes;
}
inline std::vector<std::uint8_t> fog_record(const std::string& name, std::int32_t brush, std::int32_t side) {
    return Record().name(name).i32(brush).i32(side).bytes;
}
inline std::vector<std::uint8_t> leaf_record(std::int32_t cluster, std::array<std::int32_t, 3> mins,
                                             std::array<std::int32_t, 3> maxs, std::int32_t first, std::int32_t count) {
    Record r;
    r.i32(cluster).zeros(4);
    for (auto v : mins) r.i32(v);
    for (auto v : maxs) r.i32(v);
    return r.i32(first).i32(count).zeros(8).bytes;
}

// Lumps are laid out one after the other behind the header, in lump order;
// a lump's table entry can be overridden to point anywhere.
struct BspBuilder {
    std::array<std::vector<std::uint8_t>, 20> lumps;
    std::array<std::optional<std::pair<std::int32_t, std::int32_t>>, 20> table_override;
    std::string magic = "FAKK";
    std::int32_t version = 42;

    BspBuilder& add(std::size_t lump, const std::vector<std::uint8_t>& record) {
        lumps[lump].insert(lumps[lump].end(), record.begin(), record.end());
        return *this;
    }
    BspBuilder& text(std::size_t lump, const std::string& text) {
        lumps[lump].assign(text.begin(), text.end());
        return *this;
    }

    std::vector<std::uint8_t> bytes() const {
        Record out;
        out.name(magic, 4).i32(version).zeros(4);
        std::size_t at = 172;
        std::vector<std::uint8_t> body;
        for (std::size_t i = 0; i < 20; ++i) {
            auto entry = table_override[i].value_or(std::pair{
                static_cast<std::int32_t>(lumps[i].empty() ? 0 : at), static_cast<std::int32_t>(lumps[i].size())});
            out.i32(entry.first).i32(entry.second);
            body.insert(body.end(), lumps[i].begin(), lumps[i].end());
            at += lumps[i].size();
        }
        out.bytes.insert(out.bytes.end(), body.begin(), body.end());
        return out.bytes;
    }
};

// A small valid map: one shader, a triangle, a cube brush, the world model,
// two entities and a two-leaf tree where each cluster sees only itself.
inline BspBuilder minimal_map() {
    BspBuilder b;
    b.add(0, shader_record("textures/test/wall"));
    b.add(4, vertex_record({.position = {0, 0, 0}}));
    b.add(4, vertex_record({.position = {64, 0, 0}}));
    b.add(4, vertex_record({.position = {0, 64, 0}}));
    b.add(5, ints_record({0, 1, 2}));
    b.add(3, surface_record({}));
    const float planes[6][4] = {{1, 0, 0, 64}, {-1, 0, 0, 0}, {0, 1, 0, 64}, {0, -1, 0, 0}, {0, 0, 1, 64}, {0, 0, -1, 0}};
    for (auto& p : planes) b.add(1, plane_record(p[0], p[1], p[2], p[3]));
    for (int i = 0; i < 6; ++i) b.add(10, ints_record({i, 0}));
    b.add(11, ints_record({0, 6, 0}));
    b.add(13, model_record({0, 0, 0}, {64, 64, 64}, 0, 1, 0, 1));
    b.text(14, "{\n\"classname\" \"worldspawn\"\n}\n{\n\"classname\" \"info_player_start\"\n\"origin\" \"8 8 8\"\n}\n");
    b.add(9, ints_record({1, -2, -1}, 24));  // x <= 0 in front: leaf 1
    b.add(8, leaf_record(0, {0, 0, 0}, {64, 64, 64}, 0, 1));
    b.add(8, leaf_record(1, {-64, 0, 0}, {0, 64, 64}, 1, 0));
    b.add(7, ints_record({0}));
    b.add(15, Record().i32(2).i32(1).u8(0x01).u8(0x02).bytes);
    return b;
}

}  // namespace orr::test
