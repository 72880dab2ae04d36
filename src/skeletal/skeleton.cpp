#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "core/float.hpp"
#include "core/le_bytes.hpp"
#include "core/text.hpp"
#include "skeletal/skeletal.hpp"

namespace orr {

namespace {

constexpr std::uint64_t HEADER = 92;
constexpr std::uint64_t BONE_RECORD = 72;
constexpr std::uint64_t SURFACE_HEADER = 96;
constexpr std::uint64_t WEIGHT_RECORD = 20;
constexpr std::uint32_t MAX_SURFACES = 256;
constexpr std::uint32_t MAX_BONES = 200;
constexpr std::uint32_t MAX_TRIANGLES = 60000;
constexpr std::uint32_t MAX_VERTICES = 30000;
constexpr float MAX_WEIGHT = 1.001f;
constexpr float MAX_OFFSET = 10000.0f;
constexpr float SUM_TOLERANCE = 0.01f;

constexpr std::string_view MSG_VERSION = "Expected SKL version 2 or 3";

Error fail(std::string_view message) { return make_error(std::string(message)); }

}  // namespace

Result<Skeleton> parse_skeleton_file(ModelBytes data) {
    const std::uint64_t length = data.size();
    if (length < 4) return fail("Truncated model data");
    if (std::memcmp(data.data(), "SKL ", 4) != 0) return fail(MSG_VERSION);
    if (length < 8) return fail("Truncated model data");
    const std::uint32_t version = load_u32_le(data, 4);
    if (version != 2 && version != 3) return fail(MSG_VERSION);
    if (length < HEADER) return fail("Truncated model data");

    const std::int32_t surface_value = load_i32_le(data, 72);
    if (surface_value < 0 || surface_value > std::int32_t(MAX_SURFACES))
        return make_error(fmt::format("Invalid model count/offset at 72: {}", surface_value));
    const auto surface_count = static_cast<std::uint32_t>(surface_value);
    const std::uint32_t bone_count = TRY(read_model_count(data, 76, MAX_BONES));
    if (surface_count == 0 || bone_count == 0) return fail("Empty skeleton");

    const auto limit = static_cast<std::uint32_t>(std::min<std::uint64_t>(length, INT32_MAX));
    const std::uint64_t bones_at = TRY(read_model_count(data, 80, limit));
    const std::uint64_t surfaces_at = TRY(read_model_count(data, 84, limit));
    const std::uint64_t end = TRY(read_model_count(data, 88, limit));
    if (end != length) return fail("SKL end offset mismatch");
    if (bones_at < HEADER || bones_at + BONE_RECORD * bone_count > surfaces_at)
        return fail("Overlapping skeleton ranges");
    TRY(read_model_bytes(data, bones_at, BONE_RECORD * bone_count));

    Skeleton skeleton;
    skeleton.bones.resize(bone_count);
    for (std::uint32_t i = 0; i < bone_count; ++i) {
        const std::uint64_t at = bones_at + BONE_RECORD * i;
        const std::int32_t parent = load_i32_le(data, at);
        if (parent < -1 || parent >= std::int32_t(i))
            return make_error(fmt::format("Invalid/cyclic bone parent {} for {}", parent, i));
        if (parent >= 0) skeleton.bones[i].parent = static_cast<std::uint32_t>(parent);
        skeleton.bones[i].name = TRY(read_model_name(data, at + 8, 64));
    }

    std::uint64_t s = surfaces_at;
    skeleton.surfaces.resize(surface_count);
    for (std::uint32_t n = 0; n < surface_count; ++n) {
        SkinSurface& surface = skeleton.surfaces[n];
        TRY(read_model_bytes(data, s, SURFACE_HEADER));
        if (std::memcmp(data.data() + s, "SKL ", 4) != 0) return fail("Invalid surface magic");
        surface.name = ascii_lower(TRY(read_model_name(data, s + 4, 64)));
        const std::uint64_t triangle_count = TRY(read_model_count(data, s + 68, MAX_TRIANGLES));
        const std::uint64_t vertex_count = TRY(read_model_count(data, s + 72, MAX_VERTICES));
        const std::uint64_t triangles_at = TRY(read_model_count(data, s + 80, limit));
        const std::uint64_t vertices_at = TRY(read_model_count(data, s + 84, limit));
        const std::uint64_t collapse_at = TRY(read_model_count(data, s + 88, limit));
        const std::uint64_t surface_end = TRY(read_model_count(data, s + 92, limit));
        if (!(triangle_count >= 1 && vertex_count >= 1 && triangles_at >= SURFACE_HEADER &&
              triangles_at + 12 * triangle_count <= vertices_at && vertices_at <= collapse_at &&
              collapse_at + 4 * vertex_count <= surface_end))
            return make_error("Invalid surface ranges for " + surface.name);
        TRY(read_model_bytes(data, s, surface_end));

        const auto last_vertex = static_cast<std::uint32_t>(vertex_count - 1);
        surface.triangles.resize(triangle_count * 3);
        for (std::uint64_t i = 0; i < triangle_count * 3; ++i)
            surface.triangles[i] =
                static_cast<std::uint16_t>(TRY(read_model_count(data, s + triangles_at + 4 * i, last_vertex)));

        std::uint64_t p = s + vertices_at;
        const std::uint64_t vertices_end = s + collapse_at;
        surface.vertices.resize(vertex_count);
        for (std::uint64_t v = 0; v < vertex_count; ++v) {
            SkinVertex& vertex = surface.vertices[v];
            TRY(read_model_vec3(data, p));
            const float tex_s = TRY(read_model_f32(data, p + 12));
            const float tex_t = TRY(read_model_f32(data, p + 16));
            vertex.tex_coord = Vec2(tex_s, tex_t);
            const std::uint64_t weight_count = TRY(read_model_count(data, p + 20, bone_count));
            if (weight_count == 0 || p + 24 + WEIGHT_RECORD * weight_count > vertices_end)
                return fail("Invalid vertex weights");
            vertex.weights.resize(weight_count);
            float sum = 0.0f;
            for (std::uint64_t k = 0; k < weight_count; ++k) {
                const std::uint64_t q = p + 24 + WEIGHT_RECORD * k;
                SkinWeight& w = vertex.weights[k];
                w.bone = TRY(read_model_count(data, q, bone_count - 1));
                w.weight = TRY(read_model_f32(data, q + 4));
                w.offset = TRY(read_model_vec3(data, q + 8));
                if (!(w.weight >= 0.0f && w.weight <= MAX_WEIGHT)) return fail("Invalid skin weight");
                for (int c = 0; c < 3; ++c)
                    if (!(std::fabs(w.offset[c]) < MAX_OFFSET)) return fail("Invalid skin weight");
                sum += w.weight;
            }
            if (!(std::fabs(sum - 1.0f) < SUM_TOLERANCE))
                return make_error("Skin weights do not sum to one: " + shortest_fixed_text(sum));
            for (auto& w : vertex.weights) w.weight /= sum;
            p += 24 + WEIGHT_RECORD * weight_count;
        }
        if (p != vertices_end) return fail("Unexpected vertex payload size");
        s += surface_end;
    }
    if (s != length) return fail("Unexpected trailing skeleton data");
    return skeleton;
}

std::vector<bool> tag_bone_tolerance_flags(const Skeleton& skeleton) {
    std::vector<bool> skinned(skeleton.bones.size(), false);
    for (const auto& surface : skeleton.surfaces)
        for (const auto& vertex : surface.vertices)
            for (const auto& w : vertex.weights)
                if (w.weight > 0.0f && w.bone < skinned.size()) skinned[w.bone] = true;
    std::vector<bool> flags(skeleton.bones.size(), false);
    for (std::size_t b = 0; b < skeleton.bones.size(); ++b)
        flags[b] = !skinned[b] && ascii_lower(skeleton.bones[b].name).starts_with("tag_");
    return flags;
}

}  // namespace orr
