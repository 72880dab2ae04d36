#include "rope/rope.hpp"

#include <gtest/gtest.h>

namespace orr {
namespace {

CollisionWorld far_world() {
    return build_box_world(std::vector<BoxCorners>{{Vec3(5000, 5000, 5000), Vec3(5100, 5100, 5100)}});
}

TEST(Rope, NewRopeHangsStraightDown) {
    const Rope rope = new_rope(7, Vec3(0, 0, 240), 200.0f);
    ASSERT_GE(rope.points.size(), 2u);
    EXPECT_EQ(rope.points.front(), Vec3(0, 0, 240));
    EXPECT_NEAR(rope.points.back().z, 40.0f, 1e-3f);
}

TEST(Rope, AFrameOfHalfASecondRunsTwelveSubsteps) {
    const CollisionWorld world = far_world();
    std::vector<Rope> a{new_rope(1, Vec3(0, 0, 240), 200.0f)}, b = a;
    for (Rope& r : a)
        for (Vec3& p : r.points) p.x += 1.0f;  // a small push so the rope swings
    b = a;
    std::vector<RopeMesh> meshes;
    update_rope(a, 0.5f, {}, {}, meshes, world);
    update_rope(b, 0.1f, {}, {}, meshes, world);
    EXPECT_EQ(a[0].points, b[0].points);
}

TEST(Rope, ZeroFrameTimeChangesNoRopeButBuildsTheMesh) {
    const CollisionWorld world = far_world();
    std::vector<Rope> ropes{new_rope(1, Vec3(0, 0, 240), 200.0f)};
    const std::vector<Vec3> before = ropes[0].points;
    std::vector<RopeMesh> meshes{RopeMesh{1, {}, {}, {}, {}, {}}};
    const RopeMeshLink links[] = {{1, Vec3(0), QUAT_IDENTITY}};
    update_rope(ropes, 0.0f, {}, links, meshes, world);
    EXPECT_EQ(ropes[0].points, before);
    EXPECT_EQ(meshes[0].vertices.size(), ropes[0].points.size() * ROPE_RING_VERTICES);
    EXPECT_EQ(meshes[0].indices.size(), (ropes[0].points.size() - 1) * 48);
    EXPECT_EQ(meshes[0].normals.size(), meshes[0].vertices.size());
    EXPECT_EQ(meshes[0].vertices[0].color[0], 195);
}

TEST(Rope, GrabbingLaysTheChainToTheHandAtRest) {
    const CollisionWorld world = far_world();
    Rope rope = new_rope(1, Vec3(0, 0, 240), 160.0f);
    ASSERT_EQ(rope.points.size(), 11u);  // 16 units apart
    std::vector<Rope> ropes{rope};
    const Vec3 hand(48, 0, 240 - 64);   // 80 from the anchor
    const RopeHold holds[] = {{1, hand, hand}};
    std::vector<RopeMesh> meshes;
    update_rope(ropes, 1e-4f, holds, {}, meshes, world);  // no substep runs: the snap alone
    const Rope& held = ropes[0];
    EXPECT_TRUE(held.was_held);
    for (std::size_t i = 0; i <= 5; ++i)
        EXPECT_NEAR(length3(held.points[i] - held.anchor), 16.0f * static_cast<float>(i), 1e-3f) << i;
    for (std::size_t i = 6; i < 11; ++i) {
        EXPECT_NEAR(held.points[i].x, hand.x, 1e-3f);
        EXPECT_NEAR(held.points[i].z, hand.z - 16.0f * static_cast<float>(i - 5), 1e-3f);
    }
    EXPECT_EQ(held.previous, held.points);
    EXPECT_TRUE(held.hold_path.empty());  // one hold drawn where it is held
}

TEST(Rope, DuplicateGripsCountOnce) {
    const Vec3 a(1, 2, 3), b(1, 2, 3.005f);
    const std::vector<RopeHold> merged = merge_duplicate_grips({{1, a, a}, {1, b, b}, {1, a + Vec3(0, 0, 1), a}});
    EXPECT_EQ(merged.size(), 2u);
}

TEST(Rope, APointStuckInTheWorldGoesBackAtRest) {
    // A slab across the whole lower half of the rope.
    const CollisionWorld world =
        build_box_world(std::vector<BoxCorners>{{Vec3(-50, -50, 0), Vec3(50, 50, 150)}});
    std::vector<Rope> ropes{new_rope(1, Vec3(0, 0, 240), 200.0f)};
    const Vec3 last = ropes[0].points.back();
    std::vector<RopeMesh> meshes;
    update_rope(ropes, 0.05f, {}, {}, meshes, world);
    EXPECT_EQ(ropes[0].points.back(), last);
    EXPECT_EQ(ropes[0].previous.back(), last);
}

TEST(Rope, TheTubeStaysWithinSixteenBitIndices) {
    Rope rope;
    rope.anchor = Vec3(0);
    rope.length = 10000.0f;
    for (int i = 0; i < 9000; ++i) rope.points.push_back(Vec3(0, 0, -static_cast<float>(i)));
    const std::vector<platform::Vertex> vertices = build_rope_mesh(rope, Vec3(0), QUAT_IDENTITY);
    EXPECT_LE(vertices.size(), 65535u);
    EXPECT_EQ(vertices.size() % ROPE_RING_VERTICES, 0u);
}

}  // namespace
}  // namespace orr
