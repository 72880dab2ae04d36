#include <gtest/gtest.h>

#include <limits>

#include "particles/emitter_animation.hpp"
#include "particles/light_style/light_style.hpp"
#include "test_support.hpp"

namespace orr {
namespace {

using test::make_emitter;

LightStyle ramp(std::size_t n) {
    LightStyle s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(Vec3(static_cast<float>(i), 0.0f, 1.0f));
    return s;
}

TEST(LightStyle, SampledAt20PerSecond) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::size_t n;
        float time;
        float red;
    };
    const Case cases[] = {
        {20, 1.0f, 0.0f},      // 20 mod 20 wraps to the first colour
        {20, 0.025f, 0.5f},    // halfway between the first two
        {40, 0.125f, 2.5f},    // samples 2 and 3 equally
        {40, 1.975f, 39.0f},   // the last colour is held
        {40, 2.0f, 0.0f},      // then it starts again
        {40, -3.0f, 0.0f},     // negative time samples at 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_FLOAT_EQ(sample_light_style(ramp(c.n), c.time).x, c.red);
    }
    EXPECT_EQ(sample_light_style(ramp(20), inf), Vec3(1.0f));
    EXPECT_EQ(sample_light_style(LightStyle{}, 0.3f), Vec3(1.0f));
}

TEST(EmitterAnimation, LightSamplesOnlyForTracks) {
    ParticleSystem s;
    s.emitters = {make_emitter({}), make_emitter({})};
    auto art = std::make_shared<EmitterArt>(*s.emitters[0].art);
    art->light_track = ramp(40);
    s.emitters[0].art = art;
    s.emitters[1].light_sample = Vec3(5.0f);
    animate_emitters(s, 0.125f);
    ASSERT_TRUE(s.emitters[0].light_sample);
    EXPECT_FLOAT_EQ(s.emitters[0].light_sample->x, 2.5f);
    EXPECT_FALSE(s.emitters[1].light_sample);
    animate_emitters(s, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(s.emitters[0].light_sample, Vec3(1.0f));
    EXPECT_FALSE(s.emitters[1].light_sample);
}

TEST(EmitterAnimation, TagPosesWrapAndPlaceInTheOwnerFrame) {
    ParticleSystem s;
    EmitterDeclaration tagged;
    tagged.name = "smoke";
    tagged.tag = "tag_fx";
    EmitterDeclaration missing = tagged;
    missing.tag = "tag_none";
    s.emitters = {make_emitter(tagged), make_emitter(missing), make_emitter(tagged)};
    for (Emitter& e : s.emitters) e.owner = 4;
    s.emitters[2].owner = 9;
    s.emitters[1].world_position = Vec3(7.0f);
    s.emitters[0].animation_state = 0;
    EmitterOwner owner;
    owner.entity = 4;
    owner.origin = Vec3(100, 0, 0);
    owner.rotation = quat_xyzw(0.0f, 0.0f, 0.70710677f, 0.70710677f);  // a quarter turn about +Z
    owner.scale = 2.0f;
    owner.frame_time = 0.5f;
    owner.animation_length = 2.0f;
    PropTagTracks tracks;
    tracks.tag_positions["tag_fx"] = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 0), Vec3(4, 0, 0)};
    tracks.tag_rotations["tag_fx"] = {QUAT_IDENTITY, QUAT_IDENTITY, QUAT_IDENTITY, QUAT_IDENTITY};
    owner.prop = tracks;
    s.owners.push_back(owner);

    // Halfway between the last frame and the first.
    animate_emitters(s, 1.75f);
    EXPECT_NEAR(s.emitters[0].local_translation.x, 4.0f, 1e-5f);
    EXPECT_NEAR(s.emitters[0].world_position.x, 100.0f, 1e-4f);
    EXPECT_NEAR(s.emitters[0].world_position.y, 4.0f, 1e-4f);
    // No event names the emitter: it follows start_off again.
    EXPECT_EQ(s.emitters[0].animation_state, 2);
    // A tag the prop lacks keeps the transform; another owner's emitter is untouched.
    EXPECT_EQ(s.emitters[1].world_position, Vec3(7.0f));
    EXPECT_EQ(s.emitters[2].world_position, Vec3(0.0f));

    animate_emitters(s, 2.0f);
    EXPECT_NEAR(s.emitters[0].local_translation.x, 0.0f, 1e-6f);
    // A clock that is not finite leaves the pose as it was.
    animate_emitters(s, 1.25f);
    const Vec3 before = s.emitters[0].world_position;
    animate_emitters(s, std::numeric_limits<float>::infinity());
    EXPECT_EQ(s.emitters[0].world_position, before);
}

}  // namespace
}  // namespace orr
