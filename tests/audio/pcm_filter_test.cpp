// The game's own sources: PCM panning and looping, and the acoustics filter's
// low-pass, echo lines and tail.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/acoustics/filter.hpp"
#include "audio/pcm.hpp"

namespace orr::audio {
namespace {

using acoustics::FilterParams;

SharedSamples samples_of(std::vector<float> v) { return std::make_shared<const std::vector<float>>(std::move(v)); }

std::vector<float> drain(Source& s, std::size_t limit) {
    std::vector<float> out;
    while (out.size() < limit) {
        std::optional<float> x = s.next();
        if (!x) break;
        out.push_back(*x);
    }
    return out;
}

TEST(Pcm, ThreeSamplesOnceAndLooping) {
    auto gains = std::make_shared<ChannelGains>();
    gains->set(0.5f, 2.0f);
    Pcm once(samples_of({1.0f, 2.0f, 3.0f}), 8000, gains, false);
    EXPECT_EQ(drain(once, 100), (std::vector<float>{0.5f, 2.0f, 1.0f, 4.0f, 1.5f, 6.0f}));
    EXPECT_EQ(once.channels(), 2);
    EXPECT_EQ(once.total_duration(), 3.0 / 8000);

    Pcm looping(samples_of({1.0f, 2.0f, 3.0f}), 8000, gains, true);
    const std::vector<float> out = drain(looping, 8);
    ASSERT_EQ(out.size(), 8u);
    EXPECT_EQ(out[6], 0.5f);
    EXPECT_EQ(out[7], 2.0f);
    EXPECT_FALSE(looping.total_duration());
}

TEST(Pcm, RightGainChangeSilencesOddSamplesFromThenOn) {
    auto gains = std::make_shared<ChannelGains>();
    Pcm pcm(samples_of({1.0f, 1.0f, 1.0f, 1.0f}), 8000, gains, false);
    EXPECT_EQ(drain(pcm, 3), (std::vector<float>{1.0f, 1.0f, 1.0f}));
    gains->set(1.0f, 0.0f);
    EXPECT_EQ(drain(pcm, 100), (std::vector<float>{0.0f, 1.0f, 0.0f, 1.0f, 0.0f}));
}

TEST(Pcm, StartPositionAndEmptyLoop) {
    auto gains = std::make_shared<ChannelGains>();
    Pcm pcm(samples_of({1.0f, 2.0f}), 8000, gains, false, 2);
    EXPECT_EQ(drain(pcm, 100), (std::vector<float>{2.0f, 2.0f}));
    Pcm empty(samples_of({}), 8000, gains, true);
    EXPECT_FALSE(empty.next());
}

struct LineCase {
    std::uint32_t rate;
    std::size_t line0;
    std::size_t line1;
};

TEST(Filter, DelayLines) {
    for (const LineCase& c : std::vector<LineCase>{{8000, 376, 568}, {44100, 2072, 3131}, {22050, 1036, 1565}}) {
        SCOPED_TRACE(c.rate);
        auto f = acoustics::make_acoustic_filter(
            std::make_unique<Pcm>(samples_of({0.0f}), c.rate, std::make_shared<ChannelGains>(), false),
            std::make_shared<FilterParams>());
        EXPECT_EQ(f->delay_length(0), c.line0);
        EXPECT_EQ(f->delay_length(1), c.line1);
    }
}

struct CountCase {
    std::uint32_t rate;
    std::size_t frames;
};

TEST(Filter, CountsTailAndDuration) {
    for (const CountCase& c : std::vector<CountCase>{{22050, 22050}, {8000, 3}, {44100, 100}}) {
        SCOPED_TRACE(c.rate);
        auto f = acoustics::make_acoustic_filter(
            std::make_unique<Pcm>(samples_of(std::vector<float>(c.frames, 0.25f)), c.rate,
                                  std::make_shared<ChannelGains>(), false),
            std::make_shared<FilterParams>());
        EXPECT_EQ(drain(*f, 10'000'000).size(), 2 * c.frames + c.rate);
        EXPECT_DOUBLE_EQ(*f->total_duration(), static_cast<double>(c.frames) / c.rate + 0.5);
    }
    auto looping = acoustics::make_acoustic_filter(
        std::make_unique<Pcm>(samples_of({1.0f}), 8000, std::make_shared<ChannelGains>(), true),
        std::make_shared<FilterParams>());
    EXPECT_FALSE(looping->total_duration());
    EXPECT_EQ(drain(*looping, 50000).size(), 50000u);
}

TEST(Filter, LowPassRisesToAConstantInput) {
    auto f = acoustics::make_acoustic_filter(
        std::make_unique<Pcm>(samples_of(std::vector<float>(200, 1.0f)), 44100, std::make_shared<ChannelGains>(),
                              false),
        std::make_shared<FilterParams>());
    const std::vector<float> out = drain(*f, 400);
    const float k = std::exp(-6.2831855f * 18000.0f / 44100.0f);
    EXPECT_NEAR(k, 0.077f, 0.001f);
    EXPECT_FLOAT_EQ(out[0], 1.0f - k);
    EXPECT_FLOAT_EQ(out[1], 1.0f - k);
    EXPECT_LT(out[0], out[2]);
    EXPECT_FLOAT_EQ(out[20], 1.0f);
    EXPECT_FLOAT_EQ(out[21], 1.0f);
}

TEST(Filter, EchoRepeatsAfterTheLeftLine) {
    // One impulse on the left at 8,000 Hz; the left line is 376 frames long.
    auto gains = std::make_shared<ChannelGains>();
    gains->set(1.0f, 0.0f);
    std::vector<float> v(1000, 0.0f);
    v[0] = 1.0f;
    auto params = std::make_shared<FilterParams>();
    // A cutoff far above the rate leaves the signal as it is (k is 0).
    params->set(1.0e9f, 0.5f);
    auto f = acoustics::make_acoustic_filter(std::make_unique<Pcm>(samples_of(v), 8000, gains, false), params);
    const std::vector<float> out = drain(*f, 2000);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[2 * 375], 0.0f);
    EXPECT_FLOAT_EQ(out[2 * 376], 0.5f);        // echo x d
    EXPECT_FLOAT_EQ(out[2 * 752], 0.5f * 0.32f);  // fed back once
    EXPECT_FLOAT_EQ(out[2 * 376 + 1], 0.0f);    // the right line stays silent
    // With the echo at 0 the lines still fill but are not heard.
    params->set(1.0e9f, 0.0f);
    auto quiet = acoustics::make_acoustic_filter(std::make_unique<Pcm>(samples_of(v), 8000, gains, false), params);
    EXPECT_FLOAT_EQ(drain(*quiet, 2000)[2 * 376], 0.0f);
}

}  // namespace
}  // namespace orr::audio
