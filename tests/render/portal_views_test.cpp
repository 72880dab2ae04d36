// Portal views: the rotation and clip helpers, the target size, the oblique
// view matrix, the pupil's walk and which records the pass prepares.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/rotation.hpp"
#include "platform/headless.hpp"
#include "render/camera_portal/portal_views.hpp"
#include "render/render_world.hpp"

namespace orr {
namespace {

void expect_near(Vec3 got, Vec3 want, const std::string& what, float eps = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, eps) << what;
    EXPECT_NEAR(got.y, want.y, eps) << what;
    EXPECT_NEAR(got.z, want.z, eps) << what;
}

TEST(LookRotation, LocalYFollowsTheDirectionAndXStaysLevel) {
    struct Case {
        Vec3 direction;
        Vec3 x_axis;
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {{0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {{0.0f, -1.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}},
        {{1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
        {{h, h, 0.0f}, {h, -h, 0.0f}},
        {{0.0f, h, -h}, {1.0f, 0.0f, 0.0f}},
        // Straight up or down: the cross product vanishes, +X is world +X.
        {{0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}},
        {{0.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const Quat q = look_rotation(c.direction);
        const std::string what = std::to_string(c.direction.x) + "," + std::to_string(c.direction.y) + "," +
                                 std::to_string(c.direction.z);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f) << what;
        expect_near(rotate_vector(q, Vec3(0.0f, 1.0f, 0.0f)), c.direction, what + " +Y");
        expect_near(rotate_vector(q, Vec3(1.0f, 0.0f, 0.0f)), c.x_axis, what + " +X");
        expect_near(rotate_vector(q, Vec3(0.0f, 0.0f, 1.0f)), glm::cross(c.x_axis, c.direction), what + " +Z");
    }
}

TEST(PortalClipPositions, RotateTranslateThenProject) {
    const std::vector<Vec3> points{{1.0f, 0.0f, 0.0f}, {0.0f, 2.0f, 3.0f}};
    const Quat quarter_z = quat_xyzw(0.0f, 0.0f, std::sin(0.7853982f), std::cos(0.7853982f));
    Mat4 m(1.0f);
    m[0][0] = 2.0f;   // x doubled
    m[3][3] = 1.0f;
    m[2][3] = 1.0f;   // w gains z
    const std::vector<Vec4> clip = portal_clip_positions(points, quarter_z, Vec3(10.0f, 0.0f, 0.0f), m);
    ASSERT_EQ(clip.size(), 2u);
    // (1,0,0) -> (0,1,0) -> (10,1,0) -> (20,1,0,1)
    EXPECT_NEAR(clip[0].x, 20.0f, 1e-5f);
    EXPECT_NEAR(clip[0].y, 1.0f, 1e-5f);
    EXPECT_NEAR(clip[0].w, 1.0f, 1e-5f);
    // (0,2,3) -> (-2,0,3) -> (8,0,3) -> (16,0,3,4)
    EXPECT_NEAR(clip[1].x, 16.0f, 1e-5f);
    EXPECT_NEAR(clip[1].y, 0.0f, 1e-5f);
    EXPECT_NEAR(clip[1].z, 3.0f, 1e-5f);
    EXPECT_NEAR(clip[1].w, 4.0f, 1e-5f);
}

TEST(PortalPathSegments, ClosedLoopAndSinglePoint) {
    const std::vector<Vec3> square{{0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, {3.0f, 4.0f, 0.0f}};
    const auto segs = portal_path_segments(square);
    ASSERT_EQ(segs.size(), 3u);
    EXPECT_EQ(segs[0].length, 3.0f);
    EXPECT_EQ(segs[1].length, 4.0f);
    EXPECT_EQ(segs[2].start, square[2]);
    EXPECT_EQ(segs[2].end, square[0]);
    EXPECT_EQ(segs[2].length, 5.0f);
    const std::vector<Vec3> one{{1.0f, 2.0f, 3.0f}};
    const auto single = portal_path_segments(one);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].length, 0.0f);
    EXPECT_TRUE(portal_path_segments({}).empty());
}

TEST(OutsideOneClipPlane, AllPointsBeyondTheSamePlane) {
    struct Case {
        const char* name;
        std::vector<Vec4> clip;
        bool outside;
    };
    const Case cases[] = {
        {"all left", {{-3.0f, 0.0f, 0.0f, 1.0f}, {-2.0f, 0.5f, 0.0f, 1.0f}}, true},
        {"all right", {{3.0f, 0.0f, 0.0f, 1.0f}, {2.0f, 0.5f, 0.0f, 1.0f}}, true},
        {"all below", {{0.0f, -3.0f, 0.0f, 1.0f}, {0.0f, -2.0f, 0.0f, 1.0f}}, true},
        {"all above", {{0.0f, 3.0f, 0.0f, 1.0f}, {0.0f, 2.0f, 0.0f, 1.0f}}, true},
        {"all nearer than near", {{0.0f, 0.0f, -3.0f, 1.0f}, {0.0f, 0.0f, -2.0f, 1.0f}}, true},
        {"all past far", {{0.0f, 0.0f, 3.0f, 1.0f}, {0.0f, 0.0f, 2.0f, 1.0f}}, true},
        {"left and right: spans the screen", {{-3.0f, 0.0f, 0.0f, 1.0f}, {3.0f, 0.0f, 0.0f, 1.0f}}, false},
        {"left and below: no common plane", {{-3.0f, 0.0f, 0.0f, 1.0f}, {0.0f, -3.0f, 0.0f, 1.0f}}, false},
        {"on the edge is not beyond", {{-1.0f, 0.0f, 0.0f, 1.0f}, {-2.0f, 0.0f, 0.0f, 1.0f}}, false},
        {"no points", {}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(outside_one_clip_plane(c.clip), c.outside) << c.name;
}

TEST(PortalTargetSize, CappedWidthAndRoundedHeight) {
    struct Case {
        glm::uvec2 screen;
        std::optional<float> aspect;
        std::uint32_t width, height;
    };
    const Case cases[] = {
        {{1600, 900}, std::nullopt, 1024, 576},
        {{1600, 900}, 16.0f / 9.0f, 1024, 576},
        {{800, 600}, std::nullopt, 800, 600},
        {{1600, 900}, 2.0f, 1024, 512},
        {{1200, 680}, std::nullopt, 1024, 580},
        {{0, 600}, std::nullopt, 0, 1},
        {{0, 0}, std::nullopt, 0, 1},
        {{300, 0}, std::nullopt, 300, 1},
        {{3, 2}, std::nullopt, 3, 2},
    };
    for (const Case& c : cases) {
        const PortalTargetSize s = portal_target_size(c.screen, c.aspect);
        EXPECT_EQ(s.width, c.width) << c.screen.x << " x " << c.screen.y;
        EXPECT_EQ(s.height, c.height) << c.screen.x << " x " << c.screen.y;
    }
}

TEST(PortalViewMatrix, TheClipPlaneBecomesTheNearPlaneAndMirrorsFlip) {
    // Looking along +y from the origin; the plane y = 10 faces the eye's way.
    const Vec4 plane(0.0f, 1.0f, 0.0f, -10.0f);
    const Mat4 m = portal_view_matrix(Vec3(0.0f), {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 1.2f, 1.5f, 1000.0f,
                                      false, plane);
    const Vec4 on = m * Vec4(1.0f, 10.0f, 0.5f, 1.0f);
    EXPECT_NEAR(on.z / on.w, -1.0f, 1e-4f);
    const Vec4 behind = m * Vec4(0.0f, 5.0f, 0.0f, 1.0f);
    EXPECT_LT(behind.z, -behind.w);
    const Vec4 beyond = m * Vec4(0.0f, 50.0f, 0.0f, 1.0f);
    EXPECT_GT(beyond.z, -beyond.w);
    EXPECT_LT(beyond.z, beyond.w);
    // A point to the right lands right, and left in a mirror's view.
    const Mat4 mirror = portal_view_matrix(Vec3(0.0f), {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 1.2f, 1.5f, 1000.0f,
                                           true, plane);
    const Vec4 right = m * Vec4(5.0f, 50.0f, 0.0f, 1.0f);
    const Vec4 right_mirrored = mirror * Vec4(5.0f, 50.0f, 0.0f, 1.0f);
    EXPECT_GT(right.x / right.w, 0.0f);
    EXPECT_LT(right_mirrored.x / right_mirrored.w, 0.0f);
    EXPECT_NEAR(right.x / right.w, -right_mirrored.x / right_mirrored.w, 1e-5f);
}

TEST(PupilPlacement, WalksTheClosedPathAndFacesAlongIt) {
    const std::vector<Vec3> square{{0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 0.0f}, {0.0f, 10.0f, 0.0f}};
    struct Case {
        float time;
        Vec3 position;
        float yaw;
    };
    const float half_pi = 1.5707964f;
    const Case cases[] = {
        {0.0f, {0.0f, 0.0f, 0.0f}, 0.0f},
        {-3.0f, {0.0f, 0.0f, 0.0f}, 0.0f},      // time before 0 counts as 0
        {0.5f, {5.0f, 0.0f, 0.0f}, 0.0f},
        {1.5f, {10.0f, 5.0f, 0.0f}, half_pi},
        {4.5f, {5.0f, 0.0f, 0.0f}, 0.0f},       // one lap later
        {3.5f, {0.0f, 5.0f, 0.0f}, -half_pi},
    };
    for (const Case& c : cases) {
        const PupilPlacement p = pupil_placement(square, 10.0f, c.time);
        expect_near(p.position, c.position, "time " + std::to_string(c.time), 1e-4f);
        EXPECT_NEAR(p.rotation.z, std::sin(c.yaw / 2.0f), 1e-5f) << c.time;
        EXPECT_NEAR(p.rotation.w, std::cos(c.yaw / 2.0f), 1e-5f) << c.time;
    }
    const std::vector<Vec3> one{{4.0f, 5.0f, 6.0f}};
    const PupilPlacement still = pupil_placement(one, 50.0f, 7.0f);
    EXPECT_EQ(still.position, one[0]);
    EXPECT_EQ(still.rotation, QUAT_IDENTITY);
}

// A square record facing -y at y = 100 in front of an eye at the origin
// looking along +y.
CameraPortal facing_record(bool mirror) {
    CameraPortal r;
    r.mirror = mirror;
    r.centre = {0.0f, 100.0f, 0.0f};
    r.normal = {0.0f, -1.0f, 0.0f};
    r.positions = {{-10.0f, 100.0f, -10.0f}, {10.0f, 100.0f, -10.0f}, {10.0f, 100.0f, 10.0f}, {-10.0f, 100.0f, 10.0f}};
    r.camera_position = {500.0f, 0.0f, 0.0f};
    r.camera_direction = {1.0f, 0.0f, 0.0f};
    return r;
}

class PortalPass : public ::testing::Test {
protected:
    PortalPass() {
        camera.position = {0.0f, 0.0f, 0.0f};
        camera.target = {0.0f, 1.0f, 0.0f};
        camera.up = {0.0f, 0.0f, 1.0f};
        camera.fovy = 1.2f;
        camera.far_plane = 4000.0f;
    }
    void run(std::span<const EntityTransform> transforms = {}) {
        gpu.set_camera(camera);
        const Result<void> drawn = render_portal_views(gpu, world, camera, 0.0f, false, transforms);
        EXPECT_TRUE(drawn) << drawn.error().full();
    }
    platform::HeadlessShell shell;
    platform::Gpu& gpu = shell.gpu();
    RenderWorld world;
    platform::Camera3d camera;
};

TEST_F(PortalPass, OnlyVisibleRecordsArePrepared) {
    struct Case {
        const char* name;
        CameraPortal record;
        bool prepared;
    };
    std::vector<Case> cases;
    cases.push_back({"mirror in view", facing_record(true), true});
    cases.push_back({"camera portal in view", facing_record(false), true});
    {
        CameraPortal r = facing_record(true);
        r.normal = {0.0f, 1.0f, 0.0f};
        cases.push_back({"seen from behind", std::move(r), false});
    }
    {
        CameraPortal r = facing_record(true);
        r.centre = {0.0f, 0.5f, 0.0f};
        cases.push_back({"eye 0.5 in front of the plane", std::move(r), false});
    }
    {
        CameraPortal r = facing_record(true);
        r.centre = {0.0f, 0.6f, 0.0f};
        cases.push_back({"eye just over 0.5 in front", std::move(r), true});
    }
    {
        CameraPortal r = facing_record(true);
        for (Vec3& p : r.positions) p.x -= 1000.0f;
        cases.push_back({"all points left of the screen", std::move(r), false});
    }
    {
        CameraPortal r = facing_record(true);
        r.model_index = 7;
        cases.push_back({"moving model without a transform", std::move(r), false});
    }
    for (auto& c : cases) world.camera_portals.push_back(std::move(c.record));
    const Mat4 main_vp = [&] {
        gpu.set_camera(camera);
        return gpu.view_projection();
    }();
    run();
    ASSERT_EQ(world.camera_portals.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const CameraPortal& r = world.camera_portals[i];
        EXPECT_EQ(r.prepared, cases[i].prepared) << cases[i].name;
        EXPECT_EQ(r.render_target.has_value(), cases[i].prepared) << cases[i].name;
        if (r.render_target) {
            EXPECT_EQ(r.render_target->texture().width(), 1024u) << cases[i].name;
            EXPECT_EQ(r.render_target->texture().height(), 580u) << cases[i].name;
        }
    }
    // The main camera is current again.
    EXPECT_EQ(gpu.view_projection(), main_vp);
}

TEST_F(PortalPass, TransformsPlaceMovingRecordsAndTargetsFollowTheScreen) {
    CameraPortal r = facing_record(true);
    r.model_index = 7;
    // Local frame: the record sits 100 units away in +x; the transform turns
    // it a quarter about +z, in front of the eye.
    r.centre = {100.0f, 0.0f, 0.0f};
    r.normal = {-1.0f, 0.0f, 0.0f};
    r.positions = {{100.0f, -10.0f, -10.0f}, {100.0f, 10.0f, -10.0f}, {100.0f, 10.0f, 10.0f}};
    world.camera_portals.push_back(std::move(r));
    const std::vector<EntityTransform> transforms{
        {3, Vec3(0.0f), QUAT_IDENTITY},
        {7, Vec3(0.0f), quat_xyzw(0.0f, 0.0f, std::sin(0.7853982f), std::cos(0.7853982f))}};
    run(transforms);
    ASSERT_TRUE(world.camera_portals[0].prepared);
    const std::uint32_t first = world.camera_portals[0].render_target->texture().id();
    run(transforms);
    EXPECT_EQ(world.camera_portals[0].render_target->texture().id(), first) << "same size: the target is reused";
    shell.request_window_size(800, 600);
    run(transforms);
    EXPECT_EQ(world.camera_portals[0].render_target->texture().width(), 800u);
    EXPECT_EQ(world.camera_portals[0].render_target->texture().height(), 600u);
    // Turned away again: hidden this frame, so no longer prepared.
    run(std::vector<EntityTransform>{{7, Vec3(0.0f), QUAT_IDENTITY}});
    EXPECT_FALSE(world.camera_portals[0].prepared);
}

TEST_F(PortalPass, AZeroWideScreenPreparesNothing) {
    world.camera_portals.push_back(facing_record(true));
    shell.null_gpu().set_screen_size({0, 0});
    run();
    EXPECT_FALSE(world.camera_portals[0].prepared);
    EXPECT_FALSE(world.camera_portals[0].render_target.has_value());
}

}  // namespace
}  // namespace orr
