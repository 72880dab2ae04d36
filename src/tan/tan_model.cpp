#include "tan/tan_model.hpp"

#include <cmath>
#include <cstring>

#include "core/le_bytes.hpp"
#include "core/text.hpp"

namespace orr {

namespace {

constexpr std::uint64_t HEADER_SIZE = 176;
constexpr std::uint64_t FRAME_SIZE = 68;
constexpr std::uint64_t TAG_NAME_SIZE = 64;
constexpr std::uint64_t TAG_FRAME_SIZE = 48;
constexpr std::uint64_t SURFACE_HEADER = 104;
constexpr std::uint32_t MAX_FRAMES = 10000;
constexpr std::uint32_t MAX_TAGS = 16;
constexpr std::uint32_t MAX_SURFACES = 256;
constexpr std::uint32_t MAX_VERTICES = 30000;
constexpr std::uint32_t MAX_TRIANGLES = 60000;
constexpr float MIN_INTERVAL = 0.001f;
constexpr float MAX_INTERVAL = 1.0f;
constexpr float INTERVAL_TOLERANCE = 0.001f;
constexpr float BOUNDS_SLACK = 1.0f;

constexpr std::string_view MSG_VERSION = "Expected TAN version 2";

struct Frame {
    Vec3 min{0.0f}, max{0.0f}, scale{0.0f}, offset{0.0f};
};

bool has_magic(ModelBytes data, std::uint64_t at) { return std::memcmp(data.data() + at, "TAN ", 4) == 0; }

Error fail(std::string_view message) { return make_error(std::string(message)); }

}  // namespace

Quat tan_axes_to_quat(const std::array<Vec3, 3>& axes) {
    // r(row, col): the axes are the columns.
    auto r = [&](int row, int col) { return axes[col][row]; };
    float t = 0.0f;
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    if (r(2, 2) <= 0.0f) {
        if (r(0, 0) - r(1, 1) > 0.0f) {
            t = 1.0f + r(0, 0) - r(1, 1) - r(2, 2);
            x = t, y = r(1, 0) + r(0, 1), z = r(0, 2) + r(2, 0), w = r(2, 1) - r(1, 2);
        } else {
            t = 1.0f - r(0, 0) + r(1, 1) - r(2, 2);
            x = r(1, 0) + r(0, 1), y = t, z = r(2, 1) + r(1, 2), w = r(0, 2) - r(2, 0);
        }
    } else {
        if (r(0, 0) < -r(1, 1)) {
            t = 1.0f - r(0, 0) - r(1, 1) + r(2, 2);
            x = r(0, 2) + r(2, 0), y = r(2, 1) + r(1, 2), z = t, w = r(1, 0) - r(0, 1);
        } else {
            t = 1.0f + r(0, 0) + r(1, 1) + r(2, 2);
            x = r(2, 1) - r(1, 2), y = r(0, 2) - r(2, 0), z = r(1, 0) - r(0, 1), w = t;
        }
    }
    const float s = 0.5f / std::sqrt(t);
    return quat_xyzw(x * s, y * s, z * s, w * s);
}

Result<TanModel> parse_tan_model(ModelBytes data) {
    const std::uint64_t length = data.size();
    if (length < 4) return fail("Truncated model data");
    if (!has_magic(data, 0)) return fail(MSG_VERSION);
    if (length < 8) return fail("Truncated model data");
    if (load_u32_le(data, 4) != 2) return fail(MSG_VERSION);
    if (length < HEADER_SIZE) return fail("Truncated model data");

    const std::uint32_t frame_count = TRY(read_model_count(data, 72, MAX_FRAMES));
    const std::uint32_t tag_count = TRY(read_model_count(data, 76, MAX_TAGS));
    const std::uint32_t surface_count = TRY(read_model_count(data, 80, MAX_SURFACES));
    if (frame_count == 0 || (tag_count == 0 && surface_count == 0)) return fail("Empty TAN model");

    const float total_time = TRY(read_model_f32(data, 84));
    TanModel model;
    model.frame_interval = total_time / static_cast<float>(frame_count);
    if (!(model.frame_interval >= MIN_INTERVAL && model.frame_interval <= MAX_INTERVAL))
        return fail("Invalid TAN timing");

    const auto limit = static_cast<std::uint32_t>(std::min<std::uint64_t>(length, INT32_MAX));
    const std::uint64_t frames_offset = TRY(read_model_count(data, 100, limit));
    const std::uint64_t surfaces_offset = TRY(read_model_count(data, 104, limit));
    const std::uint64_t end_offset = TRY(read_model_count(data, 172, limit));
    if (end_offset != length) return fail("TAN end mismatch");
    const std::uint64_t frames_end = frames_offset + FRAME_SIZE * frame_count;
    if (frames_offset < HEADER_SIZE || frames_end > surfaces_offset) return fail("Invalid TAN frame range");

    std::vector<Frame> frames(frame_count);
    for (std::uint32_t f = 0; f < frame_count; ++f) {
        const std::uint64_t at = frames_offset + FRAME_SIZE * f;
        Frame& frame = frames[f];
        if (surface_count != 0) {
            frame.min = TRY(read_model_vec3(data, at));
            frame.max = TRY(read_model_vec3(data, at + 12));
            frame.scale = TRY(read_model_vec3(data, at + 24));
            frame.offset = TRY(read_model_vec3(data, at + 36));
            for (int axis = 0; axis < 3; ++axis)
                if (!(frame.min[axis] <= frame.max[axis]) || !(frame.scale[axis] >= 0.0f))
                    return fail("Invalid TAN frame bounds/scale");
        }
        const float frame_time = TRY(read_model_f32(data, at + 64));
        if (!(std::fabs(frame_time - model.frame_interval) < INTERVAL_TOLERANCE)) return fail("TAN interval mismatch");
    }

    std::uint64_t previous_end = frames_end;
    for (std::uint32_t t = 0; t < tag_count; ++t) {
        const std::uint64_t at = TRY(read_model_count(data, 108 + 4 * t, limit));
        const std::uint64_t block_end = at + TAG_NAME_SIZE + TAG_FRAME_SIZE * frame_count;
        if (at < previous_end || block_end > surfaces_offset) return fail("Invalid TAN tag range");
        const std::string name = ascii_lower(TRY(read_model_name(data, at, TAG_NAME_SIZE)));
        std::vector<Vec3> positions(frame_count);
        std::vector<Quat> rotations(frame_count);
        for (std::uint32_t f = 0; f < frame_count; ++f) {
            const std::uint64_t p = at + TAG_NAME_SIZE + TAG_FRAME_SIZE * f;
            positions[f] = TRY(read_model_vec3(data, p));
            std::array<Vec3, 3> axes;
            for (int a = 0; a < 3; ++a) axes[a] = TRY(read_model_vec3(data, p + 12 + 12 * a));
            const Quat q = tan_axes_to_quat(axes);
            const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
            // Axes that make no rotation give the identity rather than NaN.
            rotations[f] = (len > 0.0f && std::isfinite(len)) ? quat_xyzw(q.x / len, q.y / len, q.z / len, q.w / len)
                                                              : QUAT_IDENTITY;
        }
        if (model.tag_positions.contains(name)) return fail("Duplicate TAN tag");
        model.tag_positions.emplace(name, std::move(positions));
        model.tag_rotations.emplace(name, std::move(rotations));
        previous_end = block_end;
    }

    std::uint64_t position = surfaces_offset;
    for (std::uint32_t s = 0; s < surface_count; ++s) {
        TRY(read_model_bytes(data, position, SURFACE_HEADER));
        if (!has_magic(data, position)) return fail("TAN surface mismatch");
        const std::uint32_t surface_frames = TRY(read_model_count(data, position + 68, MAX_FRAMES));
        if (surface_frames != frame_count) return fail("TAN surface mismatch");
        TanSurface surface;
        surface.name = ascii_lower(TRY(read_model_name(data, position + 4, 64)));
        const std::uint64_t vertex_count = TRY(read_model_count(data, position + 72, MAX_VERTICES));
        const std::uint64_t triangle_count = TRY(read_model_count(data, position + 80, MAX_TRIANGLES));
        const std::uint64_t triangles_at = TRY(read_model_count(data, position + 84, limit));
        const std::uint64_t collapse_at = TRY(read_model_count(data, position + 88, limit));
        const std::uint64_t tex_at = TRY(read_model_count(data, position + 92, limit));
        const std::uint64_t vertices_at = TRY(read_model_count(data, position + 96, limit));
        const std::uint64_t surface_end = TRY(read_model_count(data, position + 100, limit));
        if (vertex_count == 0 || triangle_count == 0 || triangles_at < SURFACE_HEADER ||
            collapse_at < triangles_at + 12 * triangle_count || tex_at < collapse_at + 4 * vertex_count ||
            vertices_at < tex_at + 8 * vertex_count || surface_end < vertices_at + 8 * frame_count * vertex_count)
            return fail("Invalid TAN surface ranges");
        TRY(read_model_bytes(data, position, surface_end));

        const auto last_vertex = static_cast<std::uint32_t>(vertex_count - 1);
        surface.triangles.resize(triangle_count * 3);
        for (std::uint64_t i = 0; i < triangle_count * 3; ++i)
            surface.triangles[i] =
                static_cast<std::uint16_t>(TRY(read_model_count(data, position + triangles_at + 4 * i, last_vertex)));
        surface.tex_coords.resize(vertex_count);
        for (std::uint64_t v = 0; v < vertex_count; ++v)
            surface.tex_coords[v] = TRY(read_tan_tex_coord(data, position + tex_at, v));
        surface.frames.resize(frame_count);
        for (std::uint32_t f = 0; f < frame_count; ++f) {
            const Frame& frame = frames[f];
            auto& out = surface.frames[f];
            out.resize(vertex_count);
            for (std::uint64_t v = 0; v < vertex_count; ++v) {
                const std::uint64_t at = position + vertices_at + 8 * (f * vertex_count + v);
                TRY(read_model_bytes(data, at, 8));
                Vec3 p;
                for (int axis = 0; axis < 3; ++axis) {
                    const float stored = static_cast<float>(load_u16_le(data, at + 2 * axis));
                    const float scaled = stored * frame.scale[axis];
                    p[axis] = scaled + frame.offset[axis];
                    if (!std::isfinite(p[axis]) || !(p[axis] >= frame.min[axis] - BOUNDS_SLACK) ||
                        !(p[axis] <= frame.max[axis] + BOUNDS_SLACK))
                        return fail("TAN vertex outside bounds");
                }
                out[v] = p;
            }
        }
        std::vector<std::uint16_t> collapse(vertex_count);
        for (std::uint64_t v = 0; v < vertex_count; ++v)
            collapse[v] =
                static_cast<std::uint16_t>(TRY(read_model_count(data, position + collapse_at + 4 * v, last_vertex)));
        const std::uint32_t min_detail =
            TRY(read_model_count(data, position + 76, static_cast<std::uint32_t>(vertex_count)));
        surface.detail = build_model_detail(surface.triangles, surface.frames, collapse, min_detail);
        model.surfaces.push_back(std::move(surface));
        position += surface_end;
    }
    if (position != length) return fail("TAN surface end mismatch");
    return model;
}

}  // namespace orr
