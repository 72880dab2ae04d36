#include "bsp/bsp_map.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <experimental/simd>
#include <functional>
#include <limits>
#include <string_view>

#include "core/le_bytes.hpp"
#include "core/text.hpp"

namespace orr {
namespace {

using Bytes = std::span<const std::uint8_t>;
namespace stdx = std::experimental;

constexpr std::size_t SHADER_SIZE = 76;
constexpr std::size_t PLANE_SIZE = 16;
constexpr std::size_t SURFACE_SIZE = 108;
constexpr std::size_t VERTEX_SIZE = 44;
constexpr std::size_t INDEX_SIZE = 4;
constexpr std::size_t BRUSH_SIDE_SIZE = 8;
constexpr std::size_t BRUSH_SIZE = 12;
constexpr std::size_t FOG_SIZE = 72;
constexpr std::size_t MODEL_SIZE = 40;
constexpr std::size_t NAME_SIZE = 64;

Error non_finite() { return Error("Non-finite BSP coordinate"); }
Error negative() { return Error("Negative BSP count or offset"); }

// A field that must not be negative, stored unsigned: its sign bit.
constexpr std::uint32_t SIGN_BIT = 0x8000'0000u;

Result<std::int32_t> read_raw_i32(Bytes record, std::size_t offset) {
    if (offset > record.size() || record.size() - offset < 4) return Error("Truncated BSP field");
    return load_i32_le(record, offset);
}

inline Vec3 load_vec3(const std::uint8_t* at) {
    return Vec3(load_f32_le(at), load_f32_le(at + 4), load_f32_le(at + 8));
}

// SIGN_BIT for an infinity or a NaN (every exponent bit set), else 0; branch-free, to be or-ed
// over a whole table.
constexpr std::uint32_t non_finite_bit(std::uint32_t f32_bits) {
    return ((f32_bits & 0x7F80'0000u) + 0x0080'0000u) & SIGN_BIT;
}

inline bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The exact range message is only built for a range that fails.
bool fits(std::uint32_t first, std::uint32_t count, std::size_t table_size) {
    return static_cast<std::uint64_t>(first) + count <= table_size;
}

// A fixed 64-byte name: up to the first NUL, all 64 bytes without one.
Result<std::string> read_name(const std::uint8_t* record) {
    auto raw = std::string_view(reinterpret_cast<const char*>(record), NAME_SIZE);
    raw = raw.substr(0, raw.find('\0'));
    return decode_utf8(raw);
}

// Each table below is converted in one pass and then validated in a second pass over the
// converted values, record by record in file order, so that the first failure is the one a
// field-by-field read would meet first. The conversions are forced inline: a call per record
// through the vector's construction loop costs more than the conversion itself.

Result<std::vector<BspShader>> read_shaders(Bytes lump) {
    const std::size_t n = TRY(lump_records(lump, SHADER_SIZE));
    std::vector<BspShader> out;
    out.reserve(n);
    for (const std::uint8_t* r = lump.data(); r != lump.data() + n * SHADER_SIZE; r += SHADER_SIZE)
        out.push_back({TRY(read_name(r)), load_u32_le(r + 64), load_u32_le(r + 68)});
    return out;
}

// Tests every float of the converted vertices and normalises their normals, four vertices at a
// time (the same IEEE operations as one at a time, so the same bits). False when a float is not
// finite; the normals are then left half done, as the table is dropped.
bool finish_vertices(std::span<BspVertex> vertices) {
    using F4 = stdx::fixed_size_simd<float, 4>;
    using U4 = stdx::fixed_size_simd<std::uint32_t, 4>;
    // As non_finite_bit, the sign bit kept apart only at the end.
    U4 non_finite_seen4(0u);
    auto test = [&non_finite_seen4](const F4& floats) {
        const U4 bits([&floats](auto k) { return std::bit_cast<std::uint32_t>(float(floats[k])); });
        non_finite_seen4 |= (bits & U4(0x7F80'0000u)) + U4(0x0080'0000u);
    };
    std::size_t i = 0;
    for (; i + 4 <= vertices.size(); i += 4) {
        BspVertex* v = vertices.data() + i;
        for (int axis = 0; axis < 3; ++axis) test(F4([v, axis](auto k) { return v[k].position[axis]; }));
        for (int axis = 0; axis < 2; ++axis) {
            test(F4([v, axis](auto k) { return v[k].texcoord[axis]; }));
            test(F4([v, axis](auto k) { return v[k].lightmap_coord[axis]; }));
        }
        F4 x([v](auto k) { return v[k].normal.x; });
        F4 y([v](auto k) { return v[k].normal.y; });
        F4 z([v](auto k) { return v[k].normal.z; });
        test(x);
        test(y);
        test(z);
        const F4 inverse = F4(1.0f) / stdx::sqrt(x * x + y * y + z * z);
        // A zero normal, or one too long to square, becomes (0, 0, 0).
        const auto kept = inverse > F4(0.0f) && inverse <= F4(std::numeric_limits<float>::max());
        x *= inverse;
        y *= inverse;
        z *= inverse;
        stdx::where(!kept, x) = 0.0f;
        stdx::where(!kept, y) = 0.0f;
        stdx::where(!kept, z) = 0.0f;
        for (int k = 0; k < 4; ++k) v[k].normal = Vec3(x[k], y[k], z[k]);
    }
    std::uint32_t non_finite_seen = stdx::reduce(non_finite_seen4, std::bit_or<>()) & SIGN_BIT;
    for (; i < vertices.size(); ++i) {
        BspVertex& v = vertices[i];
        for (int axis = 0; axis < 3; ++axis)
            non_finite_seen |= non_finite_bit(std::bit_cast<std::uint32_t>(v.position[axis])) |
                               non_finite_bit(std::bit_cast<std::uint32_t>(v.normal[axis]));
        for (int axis = 0; axis < 2; ++axis)
            non_finite_seen |= non_finite_bit(std::bit_cast<std::uint32_t>(v.texcoord[axis])) |
                               non_finite_bit(std::bit_cast<std::uint32_t>(v.lightmap_coord[axis]));
        const float inverse = 1.0f / length3(v.normal);
        v.normal = (inverse > 0.0f && std::isfinite(inverse)) ? v.normal * inverse : Vec3(0.0f);
    }
    return non_finite_seen == 0;
}

Result<std::vector<BspVertex>> read_vertices(Bytes lump) {
    const std::size_t n = TRY(lump_records(lump, VERTEX_SIZE));
    std::vector<BspVertex> out;
    out.reserve(n);
    // In blocks that stay in the cache from conversion to normalised normals.
    constexpr std::size_t BLOCK = 256;
    for (std::size_t first = 0; first < n; first += BLOCK) {
        const Bytes block = lump.subspan(first * VERTEX_SIZE, std::min(BLOCK, n - first) * VERTEX_SIZE);
        append_records(out, block, VERTEX_SIZE, [] [[gnu::always_inline]] (const std::uint8_t* r) {
            BspVertex v;
            v.position = load_vec3(r);
            v.texcoord = Vec2(load_f32_le(r + 12), load_f32_le(r + 16));
            v.lightmap_coord = Vec2(load_f32_le(r + 20), load_f32_le(r + 24));
            v.normal = load_vec3(r + 28);
            v.color = {r[40], r[41], r[42], r[43]};
            return v;
        });
        if (!finish_vertices(std::span(out).subspan(first))) return non_finite();
    }
    return out;
}

Result<std::vector<std::uint32_t>> read_indexes(Bytes lump) {
    TRY(lump_records(lump, INDEX_SIZE));
    auto out = decode_records(lump, INDEX_SIZE,
                              [] [[gnu::always_inline]] (const std::uint8_t* r) { return load_u32_le(r); });
    std::uint32_t signs = 0;
    for (const std::uint32_t index : out) signs |= index;
    if (signs & SIGN_BIT) return negative();
    return out;
}

Result<std::vector<BspSurface>> read_surfaces(Bytes lump, const BspMap& map) {
    TRY(lump_records(lump, SURFACE_SIZE));
    auto out = decode_records(lump, SURFACE_SIZE, [] [[gnu::always_inline]] (const std::uint8_t* r) {
        BspSurface s;
        s.shader = load_u32_le(r);
        s.surface_type = load_i32_le(r + 8);
        s.first_vertex = load_u32_le(r + 12);
        s.vertex_count = load_u32_le(r + 16);
        s.first_index = load_u32_le(r + 20);
        s.index_count = load_u32_le(r + 24);
        s.lightmap = load_i32_le(r + 28);
        s.patch_width = load_u32_le(r + 96);
        s.patch_height = load_u32_le(r + 100);
        return s;
    });
    const std::size_t lightmap_count = map.lightmap_data.size() / LIGHTMAP_BYTES;
    for (const BspSurface& s : out) {
        if ((s.shader | s.first_vertex | s.vertex_count | s.first_index | s.index_count | s.patch_width |
             s.patch_height) & SIGN_BIT)
            return negative();
        if (s.shader >= map.shaders.size()) return Error("Invalid shader index");
        if (s.vertex_count > MAX_SURFACE_VERTICES || s.index_count > MAX_SURFACE_INDEXES)
            return Error("Surface exceeds viewer mesh capacity");
        if (!fits(s.first_vertex, s.vertex_count, map.vertices.size()))
            return check_bsp_range(s.first_vertex, s.vertex_count, map.vertices.size()).error();
        if (!fits(s.first_index, s.index_count, map.indexes.size()))
            return check_bsp_range(s.first_index, s.index_count, map.indexes.size()).error();
        const std::uint32_t* indexes = map.indexes.data() + s.first_index;
        std::uint32_t highest = 0;
        for (std::uint32_t k = 0; k < s.index_count; ++k) highest = std::max(highest, indexes[k]);
        if (s.index_count > 0 && highest >= s.vertex_count) return Error("Invalid surface-relative vertex index");
        if (s.lightmap >= 0 && static_cast<std::size_t>(s.lightmap) >= lightmap_count)
            return Error("Invalid lightmap index");
        if (s.surface_type == SURFACE_PLANAR || s.surface_type == SURFACE_TRIANGLE_SOUP) {
            if (s.index_count % 3 != 0) return Error("Incomplete surface triangle");
        } else if (s.surface_type == SURFACE_PATCH) {
            auto valid_side = [](std::uint32_t d) { return d % 2 == 1 && d >= 3 && d <= 65; };
            if (!valid_side(s.patch_width) || !valid_side(s.patch_height))
                return Error("Invalid quadratic patch dimensions");
            if (s.vertex_count != s.patch_width * s.patch_height) return Error("Patch control point count mismatch");
        }
    }
    return out;
}

Result<std::vector<BspPlane>> read_planes(Bytes lump) {
    TRY(lump_records(lump, PLANE_SIZE));
    auto out = decode_records(lump, PLANE_SIZE, [] [[gnu::always_inline]] (const std::uint8_t* r) {
        return BspPlane{load_vec3(r), load_f32_le(r + 12)};
    });
    for (BspPlane& p : out) {
        if (!finite(p.normal) || !std::isfinite(p.distance)) return non_finite();
        const float length = length3(p.normal);
        if (!(std::fabs(length - 1.0f) < 0.02f)) return Error("Invalid collision plane normal");
        p = {p.normal / length, p.distance / length};
    }
    return out;
}

// Keeps each side's plane; its material is validated from the lump and dropped.
Result<std::vector<std::uint32_t>> read_brush_sides(Bytes lump, const BspMap& map) {
    TRY(lump_records(lump, BRUSH_SIDE_SIZE));
    auto out = decode_records(lump, BRUSH_SIDE_SIZE,
                              [] [[gnu::always_inline]] (const std::uint8_t* r) { return load_u32_le(r); });
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] & SIGN_BIT) return negative();
        if (out[i] >= map.planes.size()) return Error("Invalid brush side plane");
        const std::uint32_t shader = load_u32_le(lump.data() + i * BRUSH_SIDE_SIZE + 4);
        if (shader & SIGN_BIT) return negative();
        if (shader >= map.shaders.size()) return Error("Invalid brush side material");
    }
    return out;
}

Result<std::vector<BspBrush>> read_brushes(Bytes lump, const BspMap& map) {
    TRY(lump_records(lump, BRUSH_SIZE));
    // side_end wraps for a bad count; the count is recovered exactly as side_end - first_side.
    auto out = decode_records(lump, BRUSH_SIZE, [] [[gnu::always_inline]] (const std::uint8_t* r) {
        const std::uint32_t first = load_u32_le(r);
        return BspBrush{first, first + load_u32_le(r + 4), load_u32_le(r + 8)};
    });
    for (const BspBrush& b : out) {
        const std::uint32_t count = b.side_end - b.first_side;
        if (b.shader & SIGN_BIT) return negative();
        if (b.shader >= map.shaders.size()) return Error("Invalid brush material");
        if ((b.first_side | count) & SIGN_BIT) return negative();
        if (!fits(b.first_side, count, map.brush_side_planes.size()))
            return check_bsp_range(b.first_side, count, map.brush_side_planes.size()).error();
        if (count < 4 || count > 256) return Error("Invalid convex brush side count");
    }
    return out;
}

Result<std::vector<BspModel>> read_models(Bytes lump, const BspMap& map) {
    TRY(lump_records(lump, MODEL_SIZE));
    // Ends wrap for bad counts, as for brushes.
    auto out = decode_records(lump, MODEL_SIZE, [] [[gnu::always_inline]] (const std::uint8_t* r) {
        BspModel m;
        m.mins = load_vec3(r);
        m.maxs = load_vec3(r + 12);
        m.first_surface = load_u32_le(r + 24);
        m.surface_end = m.first_surface + load_u32_le(r + 28);
        m.first_brush = load_u32_le(r + 32);
        m.brush_end = m.first_brush + load_u32_le(r + 36);
        return m;
    });
    for (const BspModel& m : out) {
        if (!finite(m.mins) || !finite(m.maxs)) return non_finite();
        for (int axis = 0; axis < 3; ++axis)
            if (m.maxs[axis] < m.mins[axis]) return Error("Inverted model bounds");
        const std::uint32_t surface_count = m.surface_end - m.first_surface;
        if ((m.first_surface | surface_count) & SIGN_BIT) return negative();
        TRY(check_bsp_range(m.first_surface, surface_count, map.surfaces.size()));
        const std::uint32_t brush_count = m.brush_end - m.first_brush;
        if ((m.first_brush | brush_count) & SIGN_BIT) return negative();
        TRY(check_bsp_range(m.first_brush, brush_count, map.brushes.size()));
    }
    if (out.empty()) return Error("Missing world model");
    return out;
}

Result<std::vector<BspFog>> read_fogs(Bytes lump, const BspMap& map) {
    const std::size_t n = TRY(lump_records(lump, FOG_SIZE));
    std::vector<BspFog> out;
    out.reserve(n);
    for (const std::uint8_t* r = lump.data(); r != lump.data() + n * FOG_SIZE; r += FOG_SIZE) {
        const std::uint32_t brush = load_u32_le(r + 64);
        if (brush & SIGN_BIT) return negative();
        if (brush >= map.brushes.size()) return Error("Invalid fog brush");
        const std::int32_t side = load_i32_le(r + 68);
        const BspBrush& b = map.brushes[brush];
        if (side != -1 && !(side >= 0 && static_cast<std::uint32_t>(side) < b.side_end - b.first_side))
            return Error("Invalid fog side");
        out.push_back({ascii_lower(TRY(read_name(r))), brush});
    }
    return out;
}

Result<std::vector<MapEntity>> read_entities(Bytes lump) {
    std::string text = TRY(decode_utf8(lump));
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return parse_entity_text(text);
}

}  // namespace

Result<std::uint32_t> read_bsp_i32(std::span<const std::uint8_t> record, std::size_t offset) {
    const std::int32_t value = TRY(read_raw_i32(record, offset));
    if (value < 0) return negative();
    return static_cast<std::uint32_t>(value);
}

Result<Vec3> read_bsp_vec3(std::span<const std::uint8_t> record, std::size_t offset) {
    if (offset > record.size() || record.size() - offset < 12) return Error("Truncated BSP field");
    const Vec3 v = load_vec3(record.data() + offset);
    if (!finite(v)) return non_finite();
    return v;
}

Result<BspRange> check_bsp_range(std::uint64_t first, std::uint64_t count, std::uint64_t table_size) {
    if (first > UINT64_MAX - count) return Error("BSP range overflow");
    const std::uint64_t end = first + count;
    if (end > table_size) return Error(fmt::format("BSP range {}..{} exceeds {}", first, end, table_size));
    return BspRange{static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(end)};
}

Result<std::size_t> lump_records(std::span<const std::uint8_t> lump, std::size_t record_size) {
    if (lump.size() % record_size != 0)
        return Error(fmt::format("Lump length {} is not a multiple of {}", lump.size(), record_size));
    return lump.size() / record_size;
}

Result<BspMap> parse_bsp_map(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < BSP_HEADER_SIZE) return Error("Truncated FAKK BSP header");
    if (!std::equal(bytes.begin(), bytes.begin() + 4, "FAKK")) return Error("Expected an Zurod FAKK BSP");
    if (load_i32_le(bytes, 4) != 42) return Error("Unsupported FAKK BSP version (expected 42)");

    std::array<Bytes, BSP_LUMP_COUNT> lumps;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
    for (std::size_t i = 0; i < BSP_LUMP_COUNT; ++i) {
        const std::uint32_t offset = TRY(read_bsp_i32(bytes, 12 + 8 * i));
        const std::uint32_t length = TRY(read_bsp_i32(bytes, 16 + 8 * i));
        const std::uint64_t end = static_cast<std::uint64_t>(offset) + length;
        if (end > bytes.size()) return Error(fmt::format("BSP range {}..{} exceeds {}", offset, end, bytes.size()));
        if (length > 0 && offset < BSP_HEADER_SIZE) return Error("Lump overlaps header");
        lumps[i] = bytes.subspan(offset, length);
        if (length > 0) ranges.emplace_back(offset, end);
    }
    std::ranges::sort(ranges);
    for (std::size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].first < ranges[i - 1].second) return Error("Overlapping BSP lumps");

    BspMap map;
    map.shaders = TRY(read_shaders(lumps[LUMP_SHADERS]));
    map.vertices = TRY(read_vertices(lumps[LUMP_VERTICES]));
    map.indexes = TRY(read_indexes(lumps[LUMP_INDEXES]));
    if (lumps[LUMP_LIGHTMAPS].size() % LIGHTMAP_BYTES != 0) return Error("Invalid lightmap lump");
    map.lightmap_data.assign(lumps[LUMP_LIGHTMAPS].begin(), lumps[LUMP_LIGHTMAPS].end());
    map.surfaces = TRY(read_surfaces(lumps[LUMP_SURFACES], map));
    map.planes = TRY(read_planes(lumps[LUMP_PLANES]));
    map.brush_side_planes = TRY(read_brush_sides(lumps[LUMP_BRUSH_SIDES], map));
    map.brushes = TRY(read_brushes(lumps[LUMP_BRUSHES], map));
    map.models = TRY(read_models(lumps[LUMP_MODELS], map));
    map.world_model = map.models.front();
    map.fogs = TRY(read_fogs(lumps[LUMP_FOGS], map));
    map.entities = TRY(read_entities(lumps[LUMP_ENTITIES]));
    map.visibility = TRY(read_visibility({lumps[LUMP_NODES], lumps[LUMP_LEAVES], lumps[LUMP_LEAF_SURFACES],
                                          lumps[LUMP_VISIBILITY]},
                                         map.planes.size(), map.surfaces.size()));
    map.difficulty = 1;
    return map;
}

Result<BspMap> read_bsp_map(AssetPack& pack, std::string_view map_name) {
    const std::vector<std::uint8_t> bytes = TRY(read_asset_bytes(pack, fmt::format("maps/{}.bsp", map_name)));
    return parse_bsp_map(bytes);
}

}  // namespace orr
