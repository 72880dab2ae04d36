#include "render/camera_portal/portal_views.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "core/float.hpp"
#include "core/rotation.hpp"
#include "render/lights.hpp"
#include "render/render_world.hpp"
#include "render/world_draw.hpp"
#include "visibility/visibility.hpp"

namespace orr {

namespace {

// Hamilton product: b applies first.
Quat quat_inverse(const Quat& q) { return quat_xyzw(-q.x, -q.y, -q.z, q.w); }

float signum(float v) { return std::signbit(v) ? -1.0f : 1.0f; }

struct Placement {
    Quat rotation = QUAT_IDENTITY;
    Vec3 position{0.0f};
};

}  // namespace

Quat look_rotation(Vec3 direction) {
    const Vec3 x = normalized(glm::cross(direction, Vec3(0.0f, 0.0f, 1.0f))).value_or(Vec3(1.0f, 0.0f, 0.0f));
    const Vec3 y = direction;
    const Vec3 z = glm::normalize(glm::cross(x, y));
    // m[i][j]: component j of axis i.
    const float m[3][3] = {{x.x, x.y, x.z}, {y.x, y.y, y.z}, {z.x, z.y, z.z}};
    float t = 0.0f;
    Quat q = QUAT_IDENTITY;
    if (m[2][2] < 0.0f) {
        if (m[0][0] > m[1][1]) {
            t = 1.0f + m[0][0] - m[1][1] - m[2][2];
            q = quat_xyzw(t, m[0][1] + m[1][0], m[2][0] + m[0][2], m[1][2] - m[2][1]);
        } else {
            t = 1.0f - m[0][0] + m[1][1] - m[2][2];
            q = quat_xyzw(m[0][1] + m[1][0], t, m[1][2] + m[2][1], m[2][0] - m[0][2]);
        }
    } else {
        if (m[0][0] < -m[1][1]) {
            t = 1.0f - m[0][0] - m[1][1] + m[2][2];
            q = quat_xyzw(m[2][0] + m[0][2], m[1][2] + m[2][1], t, m[0][1] - m[1][0]);
        } else {
            t = 1.0f + m[0][0] + m[1][1] + m[2][2];
            q = quat_xyzw(m[1][2] - m[2][1], m[2][0] - m[0][2], m[0][1] - m[1][0], t);
        }
    }
    const float s = 0.5f / std::sqrt(t);
    return quat_xyzw(q.x * s, q.y * s, q.z * s, q.w * s);
}

std::vector<Vec4> portal_clip_positions(std::span<const Vec3> points, Quat rotation, Vec3 translation,
                                        const Mat4& view_projection) {
    std::vector<Vec4> out;
    out.reserve(points.size());
    for (const Vec3& p : points) out.push_back(view_projection * Vec4(rotate_vector(rotation, p) + translation, 1.0f));
    return out;
}

std::vector<PortalSegment> portal_path_segments(std::span<const Vec3> points) {
    std::vector<PortalSegment> out;
    out.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec3 a = points[i], b = points[(i + 1) % points.size()];
        out.push_back({a, b, glm::length(b - a)});
    }
    return out;
}

bool outside_one_clip_plane(std::span<const Vec4> clip) {
    if (clip.empty()) return false;
    auto all = [&](auto beyond) { return std::all_of(clip.begin(), clip.end(), beyond); };
    return all([](const Vec4& c) { return c.x < -c.w; }) || all([](const Vec4& c) { return c.x > c.w; }) ||
           all([](const Vec4& c) { return c.y < -c.w; }) || all([](const Vec4& c) { return c.y > c.w; }) ||
           all([](const Vec4& c) { return c.z < -c.w; }) || all([](const Vec4& c) { return c.z > c.w; });
}

PortalTargetSize portal_target_size(glm::uvec2 screen, std::optional<float> fixed_aspect) {
    PortalTargetSize size;
    size.width = std::min(screen.x, MAX_PORTAL_TARGET_WIDTH);
    const float aspect = fixed_aspect ? *fixed_aspect : static_cast<float>(screen.x) / static_cast<float>(screen.y);
    const float height = std::round(static_cast<float>(size.width) / aspect);
    size.height = std::max<std::uint32_t>(saturating_cast<std::uint32_t>(height), 1);
    return size;
}

Mat4 portal_view_matrix(Vec3 eye, Vec3 view, Vec3 up, float field_of_view, float aspect, float far_plane,
                        bool mirror, Vec4 clip_plane) {
    const float n = PORTAL_NEAR_PLANE, f_far = far_plane;
    const float f = 1.0f / std::tan(field_of_view / 2.0f);
    Mat4 p(0.0f);
    p[0][0] = mirror ? -(f / aspect) : f / aspect;
    p[1][1] = f;
    p[2][2] = (f_far + n) / (n - f_far);
    p[3][2] = 2.0f * n * f_far / (n - f_far);
    p[2][3] = -1.0f;

    const Vec3 forward = glm::normalize(view);
    const Vec3 side = glm::normalize(glm::cross(forward, up));
    const Vec3 upward = glm::cross(side, forward);
    Mat4 v(1.0f);
    v[0][0] = side.x;
    v[1][0] = side.y;
    v[2][0] = side.z;
    v[0][1] = upward.x;
    v[1][1] = upward.y;
    v[2][1] = upward.z;
    v[0][2] = -forward.x;
    v[1][2] = -forward.y;
    v[2][2] = -forward.z;
    v[3][0] = -glm::dot(side, eye);
    v[3][1] = -glm::dot(upward, eye);
    v[3][2] = glm::dot(forward, eye);

    // Planes move by the inverse-transpose of the point transform.
    const Vec4 plane = glm::transpose(glm::inverse(v)) * clip_plane;
    const Vec4 q = glm::inverse(p) * Vec4(signum(plane.x), signum(plane.y), 1.0f, 1.0f);
    const float a = 2.0f / glm::dot(plane, q);
    p[0][2] = a * plane.x;
    p[1][2] = a * plane.y;
    p[2][2] = a * plane.z + 1.0f;
    p[3][2] = a * plane.w;
    return p * v;
}

PupilPlacement pupil_placement(std::span<const Vec3> path, float speed, float time) {
    if (path.empty()) return {};
    const std::vector<PortalSegment> segments = portal_path_segments(path);
    float total = 0.0f;
    for (const PortalSegment& s : segments) total += s.length;
    if (!(total > MIN_PUPIL_PATH_LENGTH)) total = MIN_PUPIL_PATH_LENGTH;
    float s = std::fmod(speed * std::max(time, 0.0f), total);
    if (s < 0.0f) s += total;
    for (const PortalSegment& seg : segments) {
        if (seg.length >= s) {
            const float t = s / std::max(seg.length, MIN_PUPIL_PATH_LENGTH);
            const float yaw = std::atan2(seg.end.y - seg.start.y, seg.end.x - seg.start.x);
            return {seg.start + (seg.end - seg.start) * t,
                    quat_xyzw(0.0f, 0.0f, std::sin(yaw / 2.0f), std::cos(yaw / 2.0f))};
        }
        s -= seg.length;
    }
    return {path.front(), QUAT_IDENTITY};
}

Result<void> render_portal_views(platform::Gpu& gpu, RenderWorld& world, const platform::Camera3d& main_camera,
                                 float time, bool fullbright, std::span<const EntityTransform> transforms) {
    if (world.camera_portals.empty()) return ok();
    const Vec3 eye = main_camera.position;
    const Mat4 main_view_projection = gpu.view_projection();
    const std::optional<Mat4> main_volume = view_volume();
    const auto main_cluster = cluster_at_point(world.map.visibility, eye, world.map.planes);
    const std::optional<std::vector<std::uint8_t>> main_flags = visible_surfaces(world.map.visibility, main_cluster);
    // Nothing drawn during the pass sees any portal.
    std::vector<CameraPortal> portals = std::move(world.camera_portals);
    world.camera_portals.clear();
    Result<void> drawn = ok();

    const glm::uvec2 screen = gpu.screen_size();
    for (CameraPortal& record : portals) {
        record.prepared = false;
        Placement placement;
        if (record.model_index == 0) {
            if (main_flags && (record.surface_index >= main_flags->size() || (*main_flags)[record.surface_index] != 1))
                continue;
        } else {
            const auto found = find_entity_transform(transforms, record.model_index);
            if (!found) continue;
            placement = {found->rotation, found->position};
        }
        const Vec3 centre = rotate_vector(placement.rotation, record.centre) + placement.position;
        const Vec3 normal = rotate_vector(placement.rotation, record.normal);
        if (!(glm::dot(normal, eye - centre) > PORTAL_FACING_MIN)) continue;
        if (outside_one_clip_plane(
                portal_clip_positions(record.positions, placement.rotation, placement.position, main_view_projection)))
            continue;

        // A 0-wide screen gives no target to draw into.
        const PortalTargetSize size = portal_target_size(screen, main_camera.aspect);
        if (size.width == 0) continue;
        if (!record.render_target || record.render_target->texture().width() != size.width ||
            record.render_target->texture().height() != size.height) {
            Result<platform::RenderTarget> target = gpu.create_render_target(size.width, size.height);
            if (!target) continue;
            record.render_target = std::move(*target);
        }
        const float aspect = static_cast<float>(size.width) / static_cast<float>(size.height);
        const float view_aspect = main_camera.aspect ? *main_camera.aspect : aspect;

        const Vec3 v = main_camera.target - eye;
        const Vec3 up = main_camera.up;
        Vec3 eye2, v2, up2, visibility_point;
        Vec4 clip_plane;
        if (record.mirror) {
            const float d = glm::dot(eye - centre, normal);
            eye2 = eye - 2.0f * d * normal;
            v2 = v - 2.0f * glm::dot(v, normal) * normal;
            up2 = up - 2.0f * glm::dot(up, normal) * normal;
            clip_plane = Vec4(normal, -glm::dot(normal, centre));
            visibility_point = centre + 2.0f * normal;
        } else {
            const Quat s = quat_product(placement.rotation, look_rotation(-record.normal));
            const Quat r = quat_product(look_rotation(record.camera_direction), quat_inverse(s));
            eye2 = record.camera_position + rotate_vector(r, eye - centre);
            v2 = rotate_vector(r, v);
            up2 = rotate_vector(r, up);
            clip_plane = Vec4(record.camera_direction, -glm::dot(record.camera_direction, record.camera_position));
            visibility_point = record.camera_position + record.camera_direction;
        }
        const Mat4 m = portal_view_matrix(eye2, v2, up2, main_camera.fovy, view_aspect, main_camera.far_plane,
                                          record.mirror, clip_plane);

        gpu.set_camera(platform::CameraMatrix{m, &*record.render_target});
        gpu.clear({0.0f, 0.0f, 0.0f, 1.0f});
        gpu.clear_depth();
        // Portal views have no dynamic lights and no fog.
        select_nearest_lights({}, eye2, world.collision);
        gpu.flush();
        set_view_volume(m);
        set_world_uniforms(gpu, world);
        const FogState no_fog;
        for (const WorldProgram& program : world.distinct_programs) {
            apply_fog_uniforms(gpu, no_fog, *program, eye2);
            gpu.set_uniform(*program, "Fullbright", fullbright ? 1.0f : 0.0f);
            gpu.set_uniform(*program, "SkyFade", 0.0f);
        }
        PassVisibility vis = build_pass_visibility(world, visibility_point, world.bounds_test);

        std::vector<EntityTransform> placements;
        for (const EntityTransform& t : transforms) {
            if (record.mirror &&
                std::find(record.hidden_ids.begin(), record.hidden_ids.end(), t.id) != record.hidden_ids.end())
                continue;
            placements.push_back(t);
        }
        placements.insert(placements.end(), record.extra_transforms.begin(), record.extra_transforms.end());

        for (std::size_t i = 0; i < world.batches.size(); ++i) {
            WorldBatch& model = world.batches[i];
            if (model.sky) continue;
            std::optional<EntityTransform> t;
            if (model.entity_id) {
                t = find_entity_transform(placements, *model.entity_id);
                if (!t) continue;
            }
            keep_first_draw_error(
                drawn, draw_model(gpu, model, ModelDrawArgs{world.programs, eye2, time, t, Vec3(0.0f), false}, vis),
                "portal view batch", i);
        }
        // The pupil and the cat need the vertex-animated prop and actor
        // services, which are not built: their records hold no model yet.
        gpu.flush();
        gpu.set_camera(main_camera);
        set_view_volume(main_volume);
        record.prepared = true;
    }
    world.camera_portals = std::move(portals);
    return drawn;
}

}  // namespace orr
