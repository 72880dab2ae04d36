// Sampling, composing, stretching and skinning of skeletal poses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "skeletal/pose.hpp"

namespace orr {
namespace {

Transform at(float x, float y = 0.0f, float z = 0.0f, Quat r = QUAT_IDENTITY) { return {r, Vec3(x, y, z)}; }
Quat about_z(float radians) { return quat_xyzw(0.0f, 0.0f, std::sin(radians / 2), std::cos(radians / 2)); }

// Four frames of 0.1 s; frame k puts the only bone at x = k.
SkeletalAnimation four_frames() {
    SkeletalAnimation a;
    a.frame_time = 0.1f;
    for (int k = 0; k < 4; ++k) a.frames.push_back({{at(static_cast<float>(k))}});
    return a;
}

TEST(SamplePose, FramesAndFractions) {
    struct Case {
        float time;
        bool looping;
        float x;  // frame blend on x
    } cases[] = {
        {0.45f, true, 0.5f},   // frames 0 and 1 at one half
        {0.45f, false, 3.0f},  // held on the last frame
        {0.35f, true, 1.5f},   // frames 3 and 0 at one half
        {-1.0f, true, 0.0f},   // negative time samples as 0
        {0.0f, false, 0.0f},
        {0.25f, false, 2.5f},
    };
    const auto anim = four_frames();
    for (const auto& c : cases) {
        const auto pose = sample_animation_frame(anim, c.time, c.looping);
        ASSERT_EQ(pose.size(), 1u);
        EXPECT_NEAR(pose[0].translation.x, c.x, 1e-4f) << c.time << " looping " << c.looping;
    }
}

TEST(SamplePose, SingleFrameAndEmptyClip) {
    SkeletalAnimation one;
    one.frame_time = 0.1f;
    one.frames.push_back({{at(7.0f), at(8.0f)}});
    for (float t : {0.0f, 0.05f, 3.7f}) {
        const auto p = sample_animation_frame(one, t, true);
        ASSERT_EQ(p.size(), 2u);
        EXPECT_EQ(p[1].translation.x, 8.0f);
    }
    EXPECT_TRUE(sample_animation_frame(SkeletalAnimation{}, 1.0f, true).empty());
    // A zero frame time must not divide into NaN indices.
    SkeletalAnimation zero = four_frames();
    zero.frame_time = 0.0f;
    EXPECT_EQ(sample_animation_frame(zero, 5.0f, true).size(), 1u);
}

TEST(SamplePose, ShorterArcBetweenFrames) {
    SkeletalAnimation a;
    a.frame_time = 1.0f;
    const Quat r = about_z(0.2f);
    a.frames.push_back({{at(0, 0, 0, QUAT_IDENTITY)}});
    a.frames.push_back({{at(0, 0, 0, quat_xyzw(-r.x, -r.y, -r.z, -r.w))}});  // same rotation, negated
    const auto p = sample_animation_frame(a, 0.5f, true);
    // Half way along the short arc is 0.1 rad, not near pi.
    EXPECT_NEAR(std::abs(p[0].rotation.z), std::sin(0.05f), 1e-4f);
}

Skeleton chain(std::size_t n) {
    Skeleton s;
    for (std::size_t i = 0; i < n; ++i) {
        SkeletonBone b;
        if (i > 0) b.parent = static_cast<std::uint32_t>(i - 1);
        s.bones.push_back(b);
    }
    return s;
}

TEST(ComposePose, ParentRotatesChild) {
    const Skeleton s = chain(3);
    const PoseList local = {at(1, 0, 0, about_z(std::numbers::pi_v<float> / 2)), at(2), at(1)};
    const auto m = compute_bone_pose(s, local);
    ASSERT_EQ(m.size(), 3u);
    EXPECT_NEAR(m[1].translation.x, 1.0f, 1e-5f);
    EXPECT_NEAR(m[1].translation.y, 2.0f, 1e-5f);
    EXPECT_NEAR(m[2].translation.y, 3.0f, 1e-5f);
    // A shorter local list gives a list of the same shorter length.
    EXPECT_EQ(compute_bone_pose(s, std::span(local).first(2)).size(), 2u);
}

TEST(StretchPose, FactorMovesDescendantsOnly) {
    const Skeleton s = chain(3);
    PoseList poses = compute_bone_pose(s, PoseList{at(5), at(1), at(1)});
    const BoneScale factors[] = {{1, 2.0f}, {1, 9.0f}};  // only the first entry of a bone counts
    const auto acc = stretch_bone_chains(s, poses, factors);
    ASSERT_TRUE(acc.has_value());
    EXPECT_EQ(*acc, (std::vector<float>{1.0f, 2.0f, 2.0f}));
    EXPECT_EQ(poses[0].translation.x, 5.0f);
    EXPECT_EQ(poses[1].translation.x, 6.0f);  // its own position stays
    EXPECT_EQ(poses[2].translation.x, 8.0f);  // distance to the child doubled
}

TEST(StretchPose, ShortListAndUnknownBoneAreErrors) {
    const Skeleton s = chain(3);
    PoseList shorter = {at(0), at(1)};
    EXPECT_FALSE(stretch_bone_chains(s, shorter, {}).has_value());
    PoseList full = {at(0), at(1), at(2)};
    const BoneScale bad[] = {{3, 2.0f}};
    EXPECT_FALSE(stretch_bone_chains(s, full, bad).has_value());
    EXPECT_EQ(full[2].translation.x, 2.0f);
}

TEST(SkinVertex, WeightedSumAndBounds) {
    const PoseList poses = {at(0, 0, 0, about_z(std::numbers::pi_v<float> / 2)), at(10)};
    const SkinWeight w[] = {{0, 0.5f, Vec3(2, 0, 0)}, {1, 0.5f, Vec3(0, 0, 4)}};
    const auto p = skin_vertex(w, poses);
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->x, 5.0f, 1e-5f);
    EXPECT_NEAR(p->y, 1.0f, 1e-5f);
    EXPECT_NEAR(p->z, 2.0f, 1e-5f);
    EXPECT_EQ(*skin_vertex({}, poses), Vec3(0.0f));
    const SkinWeight beyond[] = {{2, 1.0f, Vec3(0.0f)}};
    EXPECT_FALSE(skin_vertex(beyond, poses).has_value());
}

TEST(SkinDisplacement, LargestMoveAndStartValue) {
    SkinSurface surface;
    surface.vertices.push_back({{{0, 1.0f, Vec3(0.0f)}}, Vec2(0.0f)});
    surface.vertices.push_back({{{1, 1.0f, Vec3(0.0f)}}, Vec2(0.0f)});
    surface.vertices.push_back({{}, Vec2(0.0f)});
    const SkinSurface surfaces[] = {surface};
    const PoseList a = {at(0), at(0)};
    const PoseList b = {at(3), at(0, 4)};
    EXPECT_FLOAT_EQ(*max_skin_displacement(surfaces, 0.0f, a, b), 4.0f);
    EXPECT_FLOAT_EQ(*max_skin_displacement(surfaces, 9.0f, a, b), 9.0f);
    EXPECT_FLOAT_EQ(*max_skin_displacement(surfaces, 0.5f, a, a), 0.5f);
    EXPECT_FLOAT_EQ(*max_skin_displacement(surfaces, -1.0f, a, a), 0.0f);
    EXPECT_FLOAT_EQ(*max_skin_displacement(surfaces, std::numeric_limits<float>::quiet_NaN(), a, b), 4.0f);
    EXPECT_FALSE(max_skin_displacement(surfaces, 0.0f, a, PoseList{at(0)}).has_value());
}

TEST(FadedModel, AlphaBytes) {
    const struct {
        float alpha;
        int byte;
    } cases[] = {{0.5f, 127}, {1.5f, 255}, {-1.0f, 0}, {1.0f, 255}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) EXPECT_EQ(fade_alpha_byte(c.alpha), c.byte) << c.alpha;
}

SkeletalModelInstance two_surface_model() {
    SkeletalModelInstance m;
    m.skeleton = chain(1);
    SkinSurface body{"body", {0, 0, 0}, {{{{0, 1.0f, Vec3(1, 0, 0)}}, Vec2(0.0f)}}};
    SkinSurface cap{"cap_neck", {0, 0, 0}, {{{{0, 1.0f, Vec3(1, 0, 0)}}, Vec2(0.0f)}}};
    m.skeleton.surfaces = {body, cap};
    SkeletalAnimation clip;
    clip.frame_time = 1.0f;
    clip.frames.push_back({{at(0, 0, 5)}});
    m.animations.emplace("idle", clip);
    m.scale = 2.0f;
    PosedMesh mesh;
    mesh.vertices.resize(1);
    mesh.indices = {0, 0, 0};
    m.meshes = {mesh, mesh};
    return m;
}

TEST(FadedModel, PosesQueuesAndSkipsCaps) {
    auto m = two_surface_model();
    std::vector<std::pair<Vec3, int>> queued;
    auto queue = [&](const PosedMesh& mesh, std::uint8_t kind) {
        queued.emplace_back(mesh.vertices[0].position, mesh.vertices[0].color[3]);
        EXPECT_EQ(kind, 1);
    };
    const Transform world = at(100, 0, 0, about_z(std::numbers::pi_v<float> / 2));
    ASSERT_TRUE(draw_faded_posed_model(m, "idle", 0.0f, world, 0.5f, queue).has_value());
    ASSERT_EQ(queued.size(), 1u);  // the cap is never touched
    EXPECT_NEAR(queued[0].first.x, 100.0f, 1e-4f);
    EXPECT_NEAR(queued[0].first.y, 2.0f, 1e-4f);
    EXPECT_NEAR(queued[0].first.z, 10.0f, 1e-4f);
    EXPECT_EQ(queued[0].second, 127);
    EXPECT_EQ(m.meshes[1]->vertices[0].position, Vec3(0.0f));

    queued.clear();
    ASSERT_TRUE(draw_faded_posed_model(m, "missing", 0.0f, world, 1.0f, queue).has_value());
    EXPECT_TRUE(queued.empty());
}

TEST(FadedModel, WeightBeyondClipBonesIsAnError) {
    auto m = two_surface_model();
    m.skeleton.surfaces[0].vertices[0].weights[0].bone = 4;
    EXPECT_FALSE(draw_faded_posed_model(m, "idle", 0.0f, Transform{}, 1.0f, nullptr).has_value());
}

struct TestEmitter {
    std::uint64_t binding_id = 0;
    Quat local_rotation = QUAT_IDENTITY;
    Vec3 local_offset{0.0f};
    Quat world_rotation = QUAT_IDENTITY;
    Vec3 world_position{0.0f};
};

TEST(BoundEmitters, FollowFirstMatchingTransform) {
    std::vector<TestEmitter> emitters(2);
    emitters[0].binding_id = 7;
    emitters[0].local_offset = Vec3(1, 0, 0);
    emitters[1].binding_id = 8;
    emitters[1].world_position = Vec3(3, 3, 3);
    const BoundTransform list[] = {{7, at(10, 0, 0, about_z(std::numbers::pi_v<float> / 2))}, {7, at(99)}};
    move_bound_emitters(std::span(emitters), std::span(list));
    EXPECT_NEAR(emitters[0].world_position.x, 10.0f, 1e-5f);
    EXPECT_NEAR(emitters[0].world_position.y, 1.0f, 1e-5f);
    EXPECT_NEAR(emitters[0].world_rotation.z, std::sin(std::numbers::pi_v<float> / 4), 1e-6f);
    EXPECT_EQ(emitters[1].world_position, Vec3(3, 3, 3));
}

TEST(Hamilton, AppliesRightFirst) {
    const Quat qz = about_z(std::numbers::pi_v<float> / 2);
    const Quat qx = quat_xyzw(std::sin(std::numbers::pi_v<float> / 4), 0, 0, std::cos(std::numbers::pi_v<float> / 4));
    // x-rotation first takes +y to +z, then z-rotation leaves it.
    const Vec3 v = rotate_vector(quat_product(qz, qx), Vec3(0, 1, 0));
    EXPECT_NEAR(v.z, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace orr
