// The game mixer: conversion to 44,100 Hz stereo, voices and their controls.
#include <gtest/gtest.h>

#include <vector>

#include "audio/mixer.hpp"
#include "test_sources.hpp"

namespace orr::audio {
namespace {

std::size_t frames_of(StereoConverter& c, std::vector<StereoFrame>* out = nullptr) {
    std::size_t n = 0;
    StereoFrame f;
    while (c.next_frame(f)) {
        if (out) out->push_back(f);
        ++n;
    }
    return n;
}

struct CountCase {
    std::uint32_t rate;
    std::uint16_t channels;
    std::uint64_t frames;
    std::size_t expected;
};

TEST(StereoConverter, ExactFrameCounts) {
    const std::vector<CountCase> cases = {
        {22050, 1, 22050, 44100}, {48000, 2, 48000, 44100}, {44100, 2, 441, 441},
        {8000, 1, 8000, 44100},   {96000, 2, 96000, 44100}, {48000, 1, 1, 1},
        {22050, 2, 0, 0},         {11025, 3, 11025, 44100},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " ch, " << c.frames);
        StereoConverter conv(test::constant(c.channels, c.rate, c.frames, 0.5f));
        EXPECT_EQ(frames_of(conv), c.expected);
    }
}

TEST(StereoConverter, InterpolatesAndKeepsChannels) {
    // Stereo ramp at 22,050 Hz: left i, right -i.
    StereoConverter up(std::make_unique<test::FunctionSource>(2, 22050, 3, [](std::uint64_t i) {
        const float frame = static_cast<float>(i / 2);
        return i % 2 == 0 ? frame : -frame;
    }));
    std::vector<StereoFrame> out;
    ASSERT_EQ(frames_of(up, &out), 6u);
    const float left[] = {0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.0f};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(out[i].left, left[i]) << i;
        EXPECT_FLOAT_EQ(out[i].right, -left[i]) << i;
    }
    // Mono is heard on both sides.
    StereoConverter mono(test::constant(1, 44100, 2, 0.25f));
    out.clear();
    frames_of(mono, &out);
    EXPECT_EQ(out[1].left, 0.25f);
    EXPECT_EQ(out[1].right, 0.25f);
    // A frame cut short by the end is not played.
    StereoConverter cut(std::make_unique<test::FunctionSource>(1, 44100, 3, [](std::uint64_t) { return 1.0f; }));
    EXPECT_EQ(frames_of(cut), 3u);
}

std::vector<float> pull(GameMixer& m, std::size_t n) {
    std::vector<float> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(m.next().value_or(0.0f));
    return out;
}

TEST(GameMixer, SilentWithoutSources) {
    GameMixer m;
    EXPECT_FALSE(m.next());
    Voice v = m.handle().open_voice(1.0f);
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(pull(m, 4), (std::vector<float>{0, 0, 0, 0}));
}

TEST(GameMixer, SumsVoicesWithTheirVolumes) {
    GameMixer m;
    Voice a = m.handle().open_voice(0.5f);
    Voice b = m.handle().open_voice(1.0f);
    a.append(test::constant(2, 44100, 10, 0.5f));
    b.append(test::constant(1, 44100, 2, 0.25f));
    EXPECT_FALSE(a.empty());
    const std::vector<float> out = pull(m, 8);
    EXPECT_EQ(out, (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f, 0.25f, 0.25f, 0.25f, 0.25f}));
    EXPECT_TRUE(b.empty());
    EXPECT_FALSE(a.empty());
}

TEST(GameMixer, QueuePlaysInOrderAndControlsApplyPerPeriod) {
    GameMixer m;
    Voice v = m.handle().open_voice(1.0f);
    v.append(test::constant(1, 44100, 2, 0.1f));
    v.append(test::constant(1, 44100, 1000, 0.2f));
    std::vector<float> out = pull(m, 6);
    EXPECT_FLOAT_EQ(out[3], 0.1f);
    EXPECT_FLOAT_EQ(out[4], 0.2f);
    // A new volume is read at the next 5 ms period: frame 220.
    v.set_volume(0.5f);
    out = pull(m, 2 * 220);
    EXPECT_FLOAT_EQ(out[2 * 216], 0.2f);  // frame 219
    EXPECT_FLOAT_EQ(out[2 * 217], 0.1f);  // frame 220
    v.set_paused(true);
    out = pull(m, 2 * 220 + 1);
    EXPECT_FLOAT_EQ(out.back(), 0.0f);
    v.stop();
    EXPECT_TRUE(v.empty());
    pull(m, 2 * 220);
    v.append(test::constant(1, 44100, 10, 1.0f));
    EXPECT_TRUE(v.empty());
}

TEST(GameMixer, DroppingAVoiceStopsIt) {
    GameMixer m;
    {
        Voice v = m.handle().open_voice(1.0f);
        v.append(test::constant(1, 44100, 100000, 1.0f));
    }
    EXPECT_FALSE(m.next());
}

}  // namespace
}  // namespace orr::audio
