// The monitor: the soft limit, invalid samples, counting, the peak and the
// capture limit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "audio/monitor.hpp"
#include "test_sources.hpp"

namespace orr::audio {
namespace {

struct LimitCase {
    float in;
    float out;
};

TEST(SoftLimit, Table) {
    const float inf = std::numeric_limits<float>::infinity();
    const float at2 = 0.8f + 0.18f * std::tanh(1.2f / 0.18f);
    const std::vector<LimitCase> cases = {
        {0.0f, 0.0f},  {0.5f, 0.5f},   {0.8f, 0.8f},   {-0.8f, -0.8f},
        {2.0f, at2},   {-2.0f, -at2},  {std::nanf(""), 0.0f}, {inf, 0.0f}, {-inf, 0.0f},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(soft_limit(c.in), c.out);
    }
    // In 32-bit floats a loud sum reaches 0.98f itself, never more.
    const float five = soft_limit(5.0f);
    EXPECT_LE(five, 0.98f);
    EXPECT_LE(soft_limit(1.0e30f), 0.98f);
    EXPECT_GT(five, 0.979f);
    EXPECT_GT(soft_limit(0.81f), 0.8f);
    EXPECT_LT(soft_limit(0.81f), 0.81f);
}

struct Rig {
    std::shared_ptr<OutputTap> tap = std::make_shared<OutputTap>();
    MixerHandle handle{nullptr};
    std::unique_ptr<Monitor> monitor;

    explicit Rig(bool capturing) {
        auto mixer = std::make_unique<GameMixer>();
        handle = mixer->handle();
        if (capturing) tap->capture.reserve(CAPTURE_LIMIT);
        monitor = std::make_unique<Monitor>(std::move(mixer), tap, capturing);
    }
};

TEST(Monitor, InfiniteSourceGivesZeroAndCountsInBlocks) {
    Rig rig(true);
    Voice v = rig.handle.open_voice(1.0f);
    v.append(std::make_unique<test::FunctionSource>(2, 44100, 4, [](std::uint64_t i) {
        return i == 1 ? std::numeric_limits<float>::infinity() : 2.0f;
    }));
    std::vector<float> out;
    for (int i = 0; i < 2049; ++i) out.push_back(rig.monitor->next_sample());
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(out[0], soft_limit(2.0f));
    EXPECT_EQ(out[8], 0.0f);  // ended
    // Two whole blocks have reached the tap; the last sample waits.
    EXPECT_EQ(rig.tap->samples_out.load(), 2048u);
    EXPECT_EQ(rig.tap->capture.size(), 2048u);
    EXPECT_EQ(rig.tap->peak(), soft_limit(2.0f));
    rig.monitor.reset();
    EXPECT_EQ(rig.tap->samples_out.load(), 2049u);
    EXPECT_EQ(rig.tap->capture.size(), 2049u);
}

TEST(Monitor, CaptureStopsAtThirtySeconds) {
    Rig rig(true);
    const float* reserved = rig.tap->capture.data();
    Voice v = rig.handle.open_voice(1.0f);
    v.append(std::make_unique<test::FunctionSource>(1, 22050, 22050 * 40, [](std::uint64_t i) {
        return 0.5f * std::sin(static_cast<float>(i) * 0.05f);
    }));
    const std::uint64_t samples = 2ull * 44100 * 40;
    for (std::uint64_t i = 0; i < samples; ++i) rig.monitor->next_sample();
    rig.monitor.reset();
    EXPECT_EQ(rig.tap->capture.size(), CAPTURE_LIMIT);
    EXPECT_EQ(rig.tap->samples_out.load(), samples);
    // The capture never grew past its reservation.
    EXPECT_EQ(rig.tap->capture.data(), reserved);
    EXPECT_GT(rig.tap->peak(), 0.49f);
    EXPECT_LE(rig.tap->peak(), 0.5f);
}

TEST(Monitor, NotCapturingKeepsNothing) {
    Rig rig(false);
    Voice v = rig.handle.open_voice(1.0f);
    v.append(test::constant(2, 44100, 2000, 0.3f));
    for (int i = 0; i < 5000; ++i) rig.monitor->next_sample();
    EXPECT_TRUE(rig.tap->capture.empty());
    EXPECT_EQ(rig.tap->samples_out.load(), 4096u);
}

TEST(OutputTap, PeakKeepsTheLargest) {
    OutputTap tap;
    for (float v : {0.25f, 0.75f, 0.5f, 0.0f}) tap.raise_peak(v);
    EXPECT_EQ(tap.peak(), 0.75f);
}

}  // namespace
}  // namespace orr::audio
