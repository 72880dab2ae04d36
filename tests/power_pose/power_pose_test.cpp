#include "power_pose/power_pose.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "core/rotation.hpp"
#include "fixturepack/model.hpp"
#include "materials/test_pack.hpp"

namespace orr {
namespace {

using test::PackEntry;

// One bone whose x translation is the clip's own number plus the frame's
// share of it, so a sample tells which clip and time it came from.
fixturepack::Bytes clip_bytes(float id, int frames, float frame_time = 0.05f) {
    fixturepack::AnimationDef def;
    def.frame_time = frame_time;
    for (int f = 0; f < frames; ++f) {
        fixturepack::AnimationFrameDef frame;
        frame.bones.push_back({{0, 0, 0, 1}, {id, static_cast<float>(f), 0}});
        def.frames.push_back(frame);
    }
    return *fixturepack::write_skeletal_animation(def);
}

struct ClipSpec {
    std::string name;
    float id;
    int frames;
};

std::vector<ClipSpec> good_clips() {
    return {{"ready", 1, 31},
            {"rage_infection_start", 2, 52},
            {"rage_infection_pant", 3, 26},
            {"rage_infection_rise", 4, 20},
            {"rage_infection_grow", 5, 5},
            {"rage_infection_stand", 6, 28},
            {"grasshoppertea", 7, 40}};
}

SkeletalDefinition definition_for(const std::vector<ClipSpec>& clips) {
    SkeletalDefinition d;
    d.path = "models/zurod";
    for (const auto& c : clips) d.animations[c.name] = c.name + ".ska";
    return d;
}

std::vector<PackEntry> entries_for(const std::vector<ClipSpec>& clips) {
    std::vector<PackEntry> entries;
    for (const auto& c : clips) entries.push_back({"models/zurod/" + c.name + ".ska", clip_bytes(c.id, c.frames)});
    return entries;
}

PowerPose loaded() {
    test::TestPack pack(entries_for(good_clips()));
    auto state = load_power_pose(pack.pack(), definition_for(good_clips()), 1);
    EXPECT_TRUE(state) << state.error().full();
    return state ? std::move(*state) : PowerPose{};
}

TEST(PowerPose, LoadsEveryClipOnceAndStartsIdle) {
    const PowerPose state = loaded();
    EXPECT_EQ(state.clips.size(), 7u);
    EXPECT_TRUE(state.initialized);
    EXPECT_FALSE(state.performing);
    EXPECT_FALSE(state.form);
    EXPECT_TRUE(state.pose.empty());
    EXPECT_NEAR(power_sequence_seconds(state, Form::Rage), 12.5f, 1e-3f);
    EXPECT_NEAR(power_sequence_seconds(state, Form::Tea), 2.0f, 1e-5f);
}

TEST(PowerPose, LoadFailures) {
    struct Case {
        std::string drop;      // alias left out
        std::string stretch;   // clip given one frame more
        std::string message;
    };
    const Case cases[] = {
        {"rage_infection_rise", "", "Missing power-up animation rage_infection_rise"},
        {"grasshoppertea", "", "Missing power-up animation grasshoppertea"},
        {"", "rage_infection_grow", "Rage scene/clip clock mismatch: rage_infection_grow"},
        {"", "ready", "Rage scene/clip clock mismatch: ready"},
    };
    for (const Case& c : cases) {
        std::vector<ClipSpec> clips;
        for (ClipSpec spec : good_clips()) {
            if (spec.name == c.drop) continue;
            if (spec.name == c.stretch) ++spec.frames;
            clips.push_back(spec);
        }
        test::TestPack pack(entries_for(clips));
        auto state = load_power_pose(pack.pack(), definition_for(clips), 1);
        ASSERT_FALSE(state);
        EXPECT_EQ(state.error().full(), c.message);
    }
    // A clip for another bone count fails with the clip reader's error.
    test::TestPack pack(entries_for(good_clips()));
    EXPECT_FALSE(load_power_pose(pack.pack(), definition_for(good_clips()), 2));
}

TEST(PowerPose, RageClockAndCrossFade) {
    const PowerPose state = loaded();
    // "ready" at 1.0 s: frame 20.
    EXPECT_NEAR(sample_power_pose(state, Form::Rage, 1.0f)[0].translation.x, 1.0f, 1e-5f);
    EXPECT_NEAR(sample_power_pose(state, Form::Rage, 1.0f)[0].translation.y, 20.0f, 1e-3f);
    // 0.05 s into "rage_infection_start", blended from the last frame of "ready".
    const float f = 0.05f / 0.15f;
    const float g = f * f * (3 - 2 * f);
    const Transform at = sample_power_pose(state, Form::Rage, 1.6f)[0];
    EXPECT_NEAR(at.translation.x, 1.0f + (2.0f - 1.0f) * g, 1e-3f);
    EXPECT_NEAR(at.translation.y, 30.0f + (1.0f - 30.0f) * g, 2e-2f);
    // The second pant fades from the first pant's last frame: same clip, frame 25 to 0.
    const Transform pant = sample_power_pose(state, Form::Rage, 1.55f + 2.6f + 1.3f + 0.05f)[0];
    EXPECT_NEAR(pant.translation.y, 25.0f + (1.0f - 25.0f) * g, 2e-2f);
    // Tea never fades and holds its clip's last frame past its end.
    EXPECT_NEAR(sample_power_pose(state, Form::Tea, 0.05f)[0].translation.y, 1.0f, 1e-3f);
    EXPECT_NEAR(sample_power_pose(state, Form::Tea, 9.0f)[0].translation.y, 39.0f, 1e-3f);
}

TEST(PowerPose, UpdateWeightsAndEnds) {
    PowerPose state = loaded();
    state.form = Form::Rage;
    state.performing = true;
    std::vector<Transform> target(1);
    const std::vector<bool> mask{true};

    for (float dt : {0.0f, -1.0f, NAN, INFINITY}) {
        update_power_pose(state, dt, true, true, target, mask);
        EXPECT_EQ(state.age, 0.0f);
        EXPECT_EQ(target[0], Transform{});
    }
    update_power_pose(state, 0.075f, true, true, target, mask);
    EXPECT_NEAR(state.weight, 0.5f, 1e-6f);
    EXPECT_NEAR(target[0].translation.x, 0.5f, 1e-6f);  // half way to "ready"

    // A masked-out joint keeps its value when not all joints blend.
    std::vector<Transform> untouched(1);
    update_power_pose(state, 0.01f, true, false, untouched, std::vector<bool>{false});
    EXPECT_EQ(untouched[0], Transform{});

    state.age = 12.49f;
    update_power_pose(state, 0.01f, true, true, target, mask);
    EXPECT_FALSE(state.performing);
    update_power_pose(state, 100.0f, true, true, target, mask);
    EXPECT_EQ(state.age, 60.0f);
    EXPECT_EQ(state.weight, 0.0f);

    PowerPose stopped = loaded();
    stopped.form = Form::Rage;
    stopped.performing = true;
    stopped.weight = 1.0f;
    update_power_pose(stopped, 0.01f, false, true, target, mask);
    EXPECT_FALSE(stopped.performing);
    EXPECT_EQ(stopped.weight, 0.0f);
    update_power_pose(stopped, 0.01f, true, true, target, mask);
    EXPECT_FALSE(stopped.performing);  // it does not resume
}

}  // namespace
}  // namespace orr
