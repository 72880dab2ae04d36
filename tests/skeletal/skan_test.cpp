#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "bytes_patch.hpp"
#include "fixturepack/model.hpp"
#include "skeletal/skeletal.hpp"

namespace orr {
namespace {

namespace fx = fixturepack;
using test::PatchBytes;
using test::put_f32;
using test::put_i16;
using test::put_i32;
using test::put_u32;
using test::u32_at;

fx::AnimationDef walk(int version, int frames, int bones) {
    fx::AnimationDef def;
    def.version = version;
    def.frame_time = 0.05f;
    for (int f = 0; f < frames; ++f) {
        fx::AnimationFrameDef frame;
        frame.delta = {3.0f, 4.0f, 9.0f};
        for (int b = 0; b < bones; ++b) frame.bones.push_back({{0, 0, 0, 1}, {1, 0, -2}});
        def.frames.push_back(frame);
    }
    return def;
}

PatchBytes write(const fx::AnimationDef& def) {
    auto bytes = fx::write_skeletal_animation(def);
    EXPECT_TRUE(bytes) << bytes.error().full();
    return bytes ? *bytes : PatchBytes{};
}


TEST(SkeletalAnimation, ReadsBothVersions) {
    for (int version : {2, 3}) {
        auto anim = parse_skan_animation_strict(write(walk(version, 2, 3)), 3);
        ASSERT_TRUE(anim) << version << ": " << anim.error().full();
        EXPECT_EQ(anim->frame_time, 0.05f);
        ASSERT_EQ(anim->frames.size(), 2u);
        EXPECT_EQ(anim->horizontal_delta, 10.0f);  // (6, 8) over both frames
        EXPECT_EQ(anim->frames[1].delta, Vec3(3, 4, 9));
        EXPECT_EQ(anim->frames[0].bounds_min, Vec3(-32, -32, 0));
        const Transform& t = anim->frames[1].bones[2];
        EXPECT_EQ(t.rotation, QUAT_IDENTITY) << version;
        EXPECT_EQ(t.translation, Vec3(1, 0, -2)) << version;
    }
}

TEST(SkeletalAnimation, StoredRotationIsConjugated) {
    // Version 3: (32767, 0, 0, 0) is kept as (-1, 0, 0, 0).
    PatchBytes v3 = write(walk(3, 1, 1));
    put_i16(v3, 108 + 40, 32767);
    put_i16(v3, 108 + 46, 0);
    auto a3 = parse_skan_animation_strict(v3, 1);
    ASSERT_TRUE(a3) << a3.error().full();
    EXPECT_EQ(a3->frames[0].bones[0].rotation, quat_xyzw(-1, 0, 0, 0));
    // Version 2: a stored (0, 0.6, 0, 0.8) is kept as (0, -0.6, 0, 0.8).
    PatchBytes v2 = write(walk(2, 1, 1));
    put_f32(v2, 112 + 40 + 4, 0.6f);
    put_f32(v2, 112 + 40 + 12, 0.8f);
    auto a2 = parse_skan_animation_strict(v2, 1);
    ASSERT_TRUE(a2) << a2.error().full();
    const Quat q = a2->frames[0].bones[0].rotation;
    EXPECT_FLOAT_EQ(q.y, -0.6f);
    EXPECT_FLOAT_EQ(q.w, 0.8f);
}

TEST(SkeletalAnimation, TagBoneToleranceRepairsShortRotations) {
    PatchBytes bytes = write(walk(2, 1, 2));
    const std::size_t rotation = 112 + 40 + 28;  // bone 1
    const float w = std::sqrt(0.9f);
    put_f32(bytes, rotation + 12, w);
    auto tolerant = parse_skan_animation(bytes, {false, true});
    ASSERT_TRUE(tolerant) << tolerant.error().full();
    EXPECT_EQ(tolerant->repaired_bones, (std::set<std::uint32_t>{1}));
    EXPECT_FLOAT_EQ(tolerant->frames[0].bones[1].rotation.w, 1.0f);
    for (auto flags : {std::vector<bool>{true, false}, std::vector<bool>{false, false}}) {
        auto refused = parse_skan_animation(bytes, flags);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().full(), "Invalid packed bone quaternion");
    }
    put_f32(bytes, rotation + 12, 0.7f);  // squared length 0.49
    EXPECT_FALSE(parse_skan_animation(bytes, {false, true}));
}

TEST(SkeletalAnimation, DurationTolerance) {
    struct Case {
        float total;
        bool ok;
    };
    for (const Case c : {Case{1.49f, true}, Case{1.51f, true}, Case{1.47f, false}, Case{1.53f, false}}) {
        PatchBytes bytes = write(walk(3, 30, 1));
        put_f32(bytes, 84, c.total);
        auto anim = parse_skan_animation_strict(bytes, 1);
        EXPECT_EQ(anim.has_value(), c.ok) << c.total;
        if (!c.ok) {
            EXPECT_EQ(anim.error().full(), "Animation duration mismatch");
        }
    }
}

struct Fault {
    std::string what;
    int version;
    std::function<void(PatchBytes&)> change;
    std::string message;
};

TEST(SkeletalAnimation, EveryFaultFailsWithItsMessage) {
    const Fault faults[] = {
        {"seven bytes", 3, [](PatchBytes& b) { b.resize(7); }, "Truncated model data"},
        {"magic", 3, [](PatchBytes& b) { b[0] = 'X'; }, "Expected SKAN version 2 or 3"},
        {"version", 2, [](PatchBytes& b) { put_u32(b, 4, 1); }, "Expected SKAN version 2 or 3"},
        {"frames", 2, [](PatchBytes& b) { put_i32(b, 72, 10001); }, "Invalid model count/offset at 72: 10001"},
        {"no frames", 3, [](PatchBytes& b) { put_i32(b, 76, 0); }, "Animation skeleton/frame mismatch"},
        {"bones", 3, [](PatchBytes& b) { put_i32(b, 80, 201); }, "Invalid model count/offset at 80: 201"},
        {"bone count", 3, [](PatchBytes& b) { put_i32(b, 80, 1); }, "Animation skeleton/frame mismatch"},
        {"frame time", 2, [](PatchBytes& b) { put_f32(b, 84, 0.0005f); }, "Invalid animation frame time"},
        {"frame time nan", 3, [](PatchBytes& b) { put_f32(b, 88, NAN); }, "Non-finite model value at 88"},
        {"movement", 3, [](PatchBytes& b) { put_f32(b, 100, INFINITY); }, "Non-finite model value at 100"},
        {"frames early", 3, [](PatchBytes& b) { put_u32(b, 104, 104); }, "Animation payload size mismatch"},
        {"frames v2 early", 2, [](PatchBytes& b) { put_u32(b, 104, 108); }, "Animation payload size mismatch"},
        {"extra byte", 3, [](PatchBytes& b) { b.push_back(0); }, "Animation payload size mismatch"},
        {"bounds", 3, [](PatchBytes& b) { put_f32(b, 108 + 12 + 8, -1.0f); }, "Invalid animation bounds"},
        {"unused value", 3, [](PatchBytes& b) { put_f32(b, 108 + 24, NAN); }, "Non-finite model value at 132"},
        {"rotation", 3, [](PatchBytes& b) { put_i16(b, 108 + 40 + 6, 16000); }, "Invalid packed bone quaternion"},
        {"rotation v2", 2, [](PatchBytes& b) { put_f32(b, 112 + 40 + 12, NAN); }, "Non-finite model value at 164"},
    };
    for (const auto& f : faults) {
        PatchBytes bytes = write(walk(f.version, 2, 2));
        f.change(bytes);
        auto anim = parse_skan_animation(bytes, {false, false});
        ASSERT_FALSE(anim) << f.what;
        EXPECT_EQ(anim.error().full(), f.message) << f.what;
    }
}

}  // namespace
}  // namespace orr
