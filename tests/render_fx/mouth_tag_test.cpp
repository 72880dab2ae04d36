#include <gtest/gtest.h>

#include <cmath>

#include "render_fx/mouth_tag.hpp"

namespace orr {
namespace {

std::vector<SkeletonBone> bones(std::initializer_list<const char*> names) {
    std::vector<SkeletonBone> out;
    for (const char* n : names) out.push_back(SkeletonBone{std::nullopt, n});
    return out;
}

float turned_degrees(const Transform& t) { return 2.0f * std::atan2(t.rotation.x, t.rotation.w) * 57.29578f; }

TEST(MouthTag, FindsTheBoneIgnoringCase) {
    const MouthTag tag = find_mouth_tag(bones({"root", "TAG_Mouth", "tag_mouth"}), false, 0.0f);
    EXPECT_TRUE(tag.found);
    EXPECT_EQ(tag.bone, 1u);
    EXPECT_EQ(tag.max_angle, 0.17453292f);
    EXPECT_EQ(find_mouth_tag(bones({"root"}), true, 30.0f), (MouthTag{false, 0, 30.0f * 0.017453292f}));
}

TEST(MouthTag, OpeningTable) {
    const MouthTag tag = find_mouth_tag(bones({"root", "tag_mouth"}), false, 0.0f);
    struct Case {
        float openness;
        float degrees;
    };
    for (const Case c : {Case{1.0f, 10.0f}, Case{0.5f, 5.0f}, Case{2.0f, 10.0f}, Case{-1.0f, 0.0f}, Case{NAN, 0.0f},
                         Case{INFINITY, 0.0f}}) {
        std::vector<Transform> pose(2);
        pose[0].translation = Vec3(1, 2, 3);
        open_mouth(tag, pose, c.openness);
        EXPECT_NEAR(turned_degrees(pose[1]), c.degrees, 1e-4f) << c.openness;
        EXPECT_EQ(pose[0].rotation, QUAT_IDENTITY);
        EXPECT_EQ(pose[1].translation, Vec3(0));
    }
    const MouthTag wide = find_mouth_tag(bones({"tag_mouth"}), true, 30.0f);
    std::vector<Transform> pose(1);
    open_mouth(wide, pose, 1.0f);
    EXPECT_FLOAT_EQ(pose[0].rotation.x, 0.25881904f);
    EXPECT_FLOAT_EQ(pose[0].rotation.w, 0.9659258f);
    EXPECT_EQ(pose[0].rotation.y, 0.0f);
    // No bone, or a pose too short for it: nothing changes.
    std::vector<Transform> untouched(1);
    open_mouth(find_mouth_tag(bones({"root"}), false, 0.0f), untouched, 1.0f);
    open_mouth(MouthTag{true, 5, 1.0f}, untouched, 1.0f);
    EXPECT_EQ(untouched[0].rotation, QUAT_IDENTITY);
}

}  // namespace
}  // namespace orr
