// The views that camera portals and mirrors show, rendered into each visible
// record's own target once per frame before the world draw.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/math.hpp"
#include "platform/gpu.hpp"
#include "render/entity_transform.hpp"

namespace orr {

struct RenderWorld;
struct PortalPupil;

inline constexpr float PORTAL_NEAR_PLANE = 0.1f;
inline constexpr std::uint32_t MAX_PORTAL_TARGET_WIDTH = 1024;
inline constexpr float PORTAL_FACING_MIN = 0.5f;
inline constexpr float MIN_PUPIL_PATH_LENGTH = 0.001f;

struct PortalSegment {
    Vec3 start{0.0f};
    Vec3 end{0.0f};
    float length = 0.0f;
};

// Local +Y along the (unit) direction, +X = direction x world +Z normalised
// (world +X when that is degenerate), +Z = X x direction normalised.
Quat look_rotation(Vec3 direction);
std::vector<Vec4> portal_clip_positions(std::span<const Vec3> points, Quat rotation, Vec3 translation,
                                        const Mat4& view_projection);
// Closed: the last point leads back to the first.
std::vector<PortalSegment> portal_path_segments(std::span<const Vec3> points);
// All points strictly beyond one and the same clip plane.
bool outside_one_clip_plane(std::span<const Vec4> clip);

struct PortalTargetSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
PortalTargetSize portal_target_size(glm::uvec2 screen, std::optional<float> fixed_aspect);

// Projection times view, with the near plane swapped for the clip plane
// (given in world space as normal and distance term).
Mat4 portal_view_matrix(Vec3 eye, Vec3 view, Vec3 up, float field_of_view, float aspect, float far_plane,
                        bool mirror, Vec4 clip_plane);

// Where the pupil walks along its closed path at a time.
struct PupilPlacement {
    Vec3 position{0.0f};
    Quat rotation = QUAT_IDENTITY;
};
PupilPlacement pupil_placement(std::span<const Vec3> path, float speed, float time);

// Renders every visible portal record's view into its target and marks it
// prepared; hidden records are left unprepared. The caller has made the main
// camera current. A batch that fails to draw leaves the rest of its view
// drawn; the error is the first such failure.
Result<void> render_portal_views(platform::Gpu& gpu, RenderWorld& world, const platform::Camera3d& main_camera,
                                 float time, bool fullbright, std::span<const EntityTransform> transforms);

}  // namespace orr
