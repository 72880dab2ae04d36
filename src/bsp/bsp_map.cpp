#include "bsp/bsp_map.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/le_bytes.hpp"
#include "core/text.hpp"

namespace orr {
namespace {

using Bytes = std::span<const std::uint8_t>;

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

Result<std::int32_t> read_raw_i32(Bytes record, std::size_t offset) {
    if (offset > record.size() || record.size() - offset < 4) return Error("Truncated BSP field");
    return load_i32_le(record, offset);
}

Result<float> read_finite_f32(Bytes record, std::size_t offset) {
    if (offset > record.size() || record.size() - offset < 4) return Error("Truncated BSP field");
    const float v = load_f32_le(record, offset);
    if (!std::isfinite(v)) return non_finite();
    return v;
}

// A fixed 64-byte name: up to the first NUL, all 64 bytes without one.
Result<std::string> read_name(Bytes record) {
    auto raw = std::string_view(reinterpret_cast<const char*>(record.data()), NAME_SIZE);
    raw = raw.substr(0, raw.find('\0'));
    return decode_utf8(raw);
}

Bytes record_at(Bytes lump, std::size_t size, std::size_t i) { return lump.subspan(i * size, size); }

float length_of(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

Result<std::vector<BspShader>> read_shaders(Bytes lump) {
    const std::size_t n = TRY(lump_records(lump, SHADER_SIZE));
    std::vector<BspShader> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Bytes r = record_at(lump, SHADER_SIZE, i);
        out.push_back({TRY(read_name(r)), load_u32_le(r, 64), load_u32_le(r, 68)});
    }
    return out;
}

Result<std::vector<BspVertex>> read_vertices(Bytes lump) {
    const std::size_t n = TRY(lump_records(lump, VERTEX_SIZE));
    std::vector<BspVertex> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Bytes r = record_at(lump, VERTEX_SIZE, i);
        BspVertex v;
        v.position = TRY(read_bsp_vec3(r, 0));
        const Vec3 normal = TRY(read_bsp_vec3(r, 28));
        v.texcoord = Vec2(TRY(read_finite_f32(r, 12)), TRY(read_finite_f32(r, 16)));
        v.lightmap_coord = Vec2(TRY(read_finite_f32(r, 20)), TRY(read_finite_f32(r, 24)));
        const float inverse = 1.0f / length_of(normal);
        v.normal = (inverse > 0.0f && std::isfinite(inverse)) ? normal * inverse : Vec3(0.0f);
        std::copy_n(r.begin() + 40, 4, v.color.begin());
        out.push_back(v);
    }
    return out;
}

Result<std::vector<std::uint32_t>> read_indexes(Bytes lump) {
    const std::size_t n = TRY(lump_records(lump, INDEX_SIZE));
    std::vector<std::uint32_t> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back(TRY(read_bsp_i32(record_at(lump, INDEX_SIZE, i), 0)));
    return out;
}

Result<std::vector<BspSurface>> read_surfaces(Bytes lump, const BspMap& map) {
    const std::size_t n = TRY(lump_records(lump, SURFACE_SIZE));
    const std::size_t lightmap_count = map.lightmap_data.size() / LIGHTMAP_BYTES;
    std::vector<BspSurface> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Bytes r = record_at(lump, SURFACE_SIZE, i);
        BspSurface s;
        s.shader = TRY(read_bsp_i32(r, 0));
        s.first_vertex = TRY(read_bsp_i32(r, 12));
        s.vertex_count = TRY(read_bsp_i32(r, 16));
        s.surface_type = TRY(read_raw_i32(r, 8));
        s.first_index = TRY(read_bsp_i32(r, 20));
        s.index_count = TRY(read_bsp_i32(r, 24));
        s.lightmap = TRY(read_raw_i32(r, 28));
        s.patch_width = TRY(read_bsp_i32(r, 96));
        s.patch_height = TRY(read_bsp_i32(r, 100));
        if (s.shader >= map.shaders.size()) return Error("Invalid shader index");
        if (s.vertex_count > MAX_SURFACE_VERTICES || s.index_count > MAX_SURFACE_INDEXES)
            return Error("Surface exceeds viewer mesh capacity");
        TRY(check_bsp_range(s.first_vertex, s.vertex_count, map.vertices.size()));
        TRY(check_bsp_range(s.first_index, s.index_count, map.indexes.size()));
        for (std::uint32_t k = 0; k < s.index_count; ++k)
            if (map.indexes[s.first_index + k] >= s.vertex_count) return Error("Invalid surface-relative vertex index");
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
        out.push_back(s);
    }
    return out;
}

Result<std::vector<BspPlane>> read_planes(Bytes lump) {
    const std::size_t n = TRY(lump_records(lump, PLANE_SIZE));
    std::vector<BspPlane> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Bytes r = record_at(lump, PLANE_SIZE, i);
        const Vec3 normal = TRY(read_bsp_vec3(r, 0));
        const float distance = TRY(read_finite_f32(r, 12));
        const float length = length_of(normal);
        if (!(std::fabs(length - 1.0f) < 0.02f)) return Error("Invalid collision plane normal");
        out.push_back({normal / length, distance / length});
    }
    return out;
}

Result<std::vector<std::uint32_t>> read_brush_sides(Bytes lump, const BspMap& map) {
    const std::size_t n = TRY(lump_records(lump, BRUSH_SIDE_SIZE));
    std::vector<std::uint32_t> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Bytes r = record_at(lump, BRUSH_SIDE_SIZE, i);
        const std::uint32_t plane = TRY(read_bsp_i32(r, 0));
        if (plane >= map.planes.size()) return Error("Invalid brush side plane");
        const std::uint32_t shader = TRY(read_bsp_i32(r, 4));
        if (shader >= map.shaders.size()) return Error("Invalid brush side material");
        out.push_back(plane);
    }
    return out;
}

Result<std::vector<BspBrush>> read_brushes(Bytes lump, const BspMap& map) {
    const std::size_t n = TRY(lump_records(lump, BRUSH_SIZE));
    std::vector<BspBrush> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Bytes r = record_at(lump, BRUSH_SIZE, i);
        const std::uint32_t shader = TRY(read_bsp_i32(r, 8));
        if (shader >= map.shaders.size()) return Error("Invalid brush material");
        const std::uint32_t first = TRY(read_bsp_i32(r, 0));
        const std::uint32_t count = TRY(read_bsp_i32(r, 4));
        const BspRange sides = TRY(check_bsp_range(first, count, map.brush_side_planes.size()));
        if (count < 4 || count > 256) return Error("Invalid convex brush side count");
        out.push_back({sides.first, sides.end, shader});
    }
    return out;
}

Result<std::vector<BspModel>> read_models(Bytes lump, const BspMap& map) {
    const std::size_t n = TRY(lump_records(lump, MODEL_SIZE));
    std::vector<BspModel> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Bytes r = record_at(lump, MODEL_SIZE, i);
        BspModel m;
        m.mins = TRY(read_bsp_vec3(r, 0));
        m.maxs = TRY(read_bsp_vec3(r, 12));
        for (int axis = 0; axis < 3; ++axis)
            if (m.maxs[axis] < m.mins[axis]) return Error("Inverted model bounds");
        const std::uint32_t first_surface = TRY(read_bsp_i32(r, 24));
        const std::uint32_t surface_count = TRY(read_bsp_i32(r, 28));
        const BspRange surfaces = TRY(check_bsp_range(first_surface, surface_count, map.surfaces.size()));
        const std::uint32_t first_brush = TRY(read_bsp_i32(r, 32));
        const std::uint32_t brush_count = TRY(read_bsp_i32(r, 36));
        const BspRange brushes = TRY(check_bsp_range(first_brush, brush_count, map.brushes.size()));
        m.first_surface = surfaces.first;
        m.surface_end = surfaces.end;
        m.first_brush = brushes.first;
        m.brush_end = brushes.end;
        out.push_back(m);
    }
    if (out.empty()) return Error("Missing world model");
    return out;
}

Result<std::vector<BspFog>> read_fogs(Bytes lump, const BspMap& map) {
    const std::size_t n = TRY(lump_records(lump, FOG_SIZE));
    std::vector<BspFog> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Bytes r = record_at(lump, FOG_SIZE, i);
        const std::uint32_t brush = TRY(read_bsp_i32(r, 64));
        if (brush >= map.brushes.size()) return Error("Invalid fog brush");
        const std::int32_t side = TRY(read_raw_i32(r, 68));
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
    if (value < 0) return Error("Negative BSP count or offset");
    return static_cast<std::uint32_t>(value);
}

Result<Vec3> read_bsp_vec3(std::span<const std::uint8_t> record, std::size_t offset) {
    if (offset > record.size() || record.size() - offset < 12) return Error("Truncated BSP field");
    Vec3 v(load_f32_le(record, offset), load_f32_le(record, offset + 4), load_f32_le(record, offset + 8));
    for (int axis = 0; axis < 3; ++axis)
        if (!std::isfinite(v[axis])) return non_finite();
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
