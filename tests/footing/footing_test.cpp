#include "footing/footing.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "skeletal/pose.hpp"

namespace orr {
namespace {

// Two legs hanging from a root: thigh at 30, knee at 16, ankle at 3, and a
// sole vertex 3 below each ankle.
Skeleton legs_skeleton(bool right_calf = true) {
    Skeleton s;
    s.bones = {{std::nullopt, "root"}, {0u, "LThigh"}, {1u, "LCalf"}, {2u, "LFoot"},
               {0u, "RThigh"},        {4u, right_calf ? "RCalf" : "RShin"}, {5u, "RFoot"}};
    SkinSurface surface;
    surface.name = "legs";
    for (std::uint32_t foot : {3u, 6u}) {
        SkinVertex v;
        v.weights.push_back({foot, 1.0f, Vec3(0, 0, -3)});
        surface.vertices.push_back(v);
    }
    surface.triangles = {0, 1, 0};
    s.surfaces.push_back(surface);
    return s;
}

std::vector<Transform> legs_pose() {
    auto at = [](float x, float y, float z) { return Transform{QUAT_IDENTITY, Vec3(x, y, z)}; };
    // A slightly bent knee gives the leg its bending direction.
    const float a = 0.1f;
    Transform calf = at(0, 0, -14);
    calf.rotation = quat_xyzw(0, std::sin(a / 2), 0, std::cos(a / 2));
    Transform thigh = at(0, 3, 30);
    thigh.rotation = quat_xyzw(0, std::sin(-a / 2), 0, std::cos(-a / 2));
    Transform rthigh = thigh;
    rthigh.translation.y = -3;
    return {at(0, 0, 0), thigh, calf, at(0, 0, -13), rthigh, calf, at(0, 0, -13)};
}

CollisionWorld ground_at(float top) {
    return build_box_world(std::vector<BoxCorners>{{Vec3(-200, -200, top - 50), Vec3(200, 200, top)}});
}

TEST(Footing, FindsBothLegsAndTheirSoles) {
    const FootPlacement legs = build_foot_placement(legs_skeleton(), legs_pose(), 1.0f);
    ASSERT_EQ(legs.size(), 2u);
    EXPECT_EQ(legs[0].thigh, 1u);
    EXPECT_EQ(legs[1].foot, 6u);
    EXPECT_NEAR(legs[0].sole, 3.0f, 1e-4f);
    // The sole scales with the model and is kept within 8.
    EXPECT_NEAR(build_foot_placement(legs_skeleton(), legs_pose(), 2.0f)[0].sole, 6.0f, 1e-4f);
    EXPECT_EQ(build_foot_placement(legs_skeleton(), legs_pose(), 10.0f)[0].sole, 8.0f);
}

TEST(Footing, ALegWithoutCalfIsLeftOut) {
    const FootPlacement legs = build_foot_placement(legs_skeleton(false), legs_pose(), 1.0f);
    ASSERT_EQ(legs.size(), 1u);
    EXPECT_EQ(legs[0].foot, 3u);
    Skeleton none;
    none.bones = {{std::nullopt, "root"}};
    EXPECT_TRUE(build_foot_placement(none, std::vector<Transform>{Transform{}}, 1.0f).empty());
}

struct GroundCase {
    float ground;  // height of the floor top above the sole
    float lift;    // placement of the model's feet
    float expected;
};

TEST(Footing, TargetFollowsTheGroundWithinItsLimits) {
    const Skeleton skeleton = legs_skeleton();
    const GroundCase cases[] = {
        {4.0f, 0.0f, 4.15f},    // a step under the foot
        {9.0f, 0.0f, 8.0f},     // clamped
        {12.0f, 0.0f, 0.0f},    // the trace starts inside the ground
        {-3.0f, 0.0f, -2.85f},  // planted foot over lower ground
        {-30.0f, 0.0f, 0.0f},   // nothing within reach
    };
    for (const GroundCase& c : cases) {
        std::vector<Transform> pose = legs_pose();
        const FootPlacement legs = build_foot_placement(skeleton, pose, 1.0f);
        FootOffsets offsets;
        const float sole_level = compute_bone_pose(skeleton, pose)[3].translation.z - legs[0].sole;
        const CollisionWorld world = ground_at(sole_level + c.ground);
        // A whole second closes the gap entirely.
        apply_foot_placement(legs, skeleton, pose, offsets, world, Transform{QUAT_IDENTITY, Vec3(0, 0, c.lift)}, 1.0f,
                             1.0f, true);
        // Box traces stop 1/32 short of what they hit.
        const float tolerance = c.expected == 0.0f || c.expected == 8.0f ? 1e-4f : 0.032f;
        EXPECT_NEAR(offsets.offsets[0], c.expected, tolerance) << "ground " << c.ground;
        EXPECT_NEAR(offsets.offsets[1], c.expected, tolerance) << "ground " << c.ground;
    }
}

TEST(Footing, BentLegPutsTheFootOnTheStepAndKeepsItsTurn) {
    const Skeleton skeleton = legs_skeleton();
    std::vector<Transform> pose = legs_pose();
    const Quat foot_before = compute_bone_pose(skeleton, pose)[3].rotation;
    const FootPlacement legs = build_foot_placement(skeleton, pose, 1.0f);
    FootOffsets offsets;
    const float foot_z = compute_bone_pose(skeleton, pose)[3].translation.z;
    apply_foot_placement(legs, skeleton, pose, offsets, ground_at(foot_z - legs[0].sole + 4.0f), Transform{}, 1.0f,
                         1.0f, true);
    const std::vector<Transform> posed = compute_bone_pose(skeleton, pose);
    EXPECT_NEAR(posed[3].translation.z, foot_z + offsets.offsets[0], 1e-3f);
    EXPECT_NEAR(offsets.offsets[0], 4.15f, 0.032f);
    EXPECT_NEAR(std::fabs(dot3(Vec3(posed[3].rotation.x, posed[3].rotation.y, posed[3].rotation.z),
                               Vec3(foot_before.x, foot_before.y, foot_before.z)) +
                          posed[3].rotation.w * foot_before.w),
                1.0f, 1e-4f);
}

TEST(Footing, OffsetsCloseGraduallyAndDecayWhenOff) {
    const Skeleton skeleton = legs_skeleton();
    std::vector<Transform> pose = legs_pose();
    const FootPlacement legs = build_foot_placement(skeleton, pose, 1.0f);
    FootOffsets offsets;
    const float sole_level = compute_bone_pose(skeleton, pose)[3].translation.z - legs[0].sole;
    const CollisionWorld world = ground_at(sole_level + 4.0f);
    apply_foot_placement(legs, skeleton, pose, offsets, world, Transform{}, 1.0f, 1.0f / 60.0f, true);
    EXPECT_NEAR(offsets.offsets[0], 4.15f * (1.0f - std::exp(-0.4f)), 0.012f);
    const FootOffsets held = offsets;
    const std::vector<Transform> pose_held = pose;
    apply_foot_placement(legs, skeleton, pose, offsets, world, Transform{}, 1.0f, 0.0f, true);
    EXPECT_EQ(offsets, held);
    apply_foot_placement(legs, skeleton, pose, offsets, world, Transform{}, 1.0f, 1.0f / 60.0f, false);
    EXPECT_NEAR(offsets.offsets[0], held.offsets[0] * std::exp(-0.4f), 1e-4f);
    EXPECT_EQ(pose, pose_held);
}

TEST(Footing, StateTextWritesNonFiniteAsNull) {
    std::string text;
    write_foot_placement_state(FootOffsets{{1.5f, NAN}}, text);
    EXPECT_EQ(text, "{\"offsets\":[1.5,null]}");
}

}  // namespace
}  // namespace orr
