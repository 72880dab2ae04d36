#include "platform/audio.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace orr::platform {
namespace {

// Writes a running counter so the test can see every frame went through it.
class CountingMixer final : public AudioMixer {
public:
    void mix(std::span<float> out) override {
        EXPECT_EQ(out.size() % 2, 0u);
        for (std::size_t i = 0; i < out.size(); i += 2) {
            out[i] = 0.25f;
            out[i + 1] = -0.25f;
        }
        frames.fetch_add(out.size() / 2);
        threads_differ = std::this_thread::get_id() != game_thread;
    }
    std::atomic<std::uint64_t> frames{0};
    std::atomic<bool> threads_differ{false};
    std::thread::id game_thread = std::this_thread::get_id();
};

void wait_for_frames(const AudioOutput& out, std::uint64_t frames) {
    for (int i = 0; i < 400 && out.frames_delivered() < frames; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST(AudioOutput, FallsBackToTheNullSinkWithoutADevice) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto mixer = std::make_shared<CountingMixer>();
    {
        auto out = AudioOutput::start(mixer);
        EXPECT_FALSE(out->has_device());
        EXPECT_FALSE(out->device_error().empty());
        wait_for_frames(*out, 4410);
        EXPECT_GE(out->frames_delivered(), 4410u);
        EXPECT_TRUE(mixer->threads_differ);
    }
    // Stopped: nothing is pulled any more.
    std::uint64_t after = mixer->frames;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(mixer->frames, after);
}

TEST(AudioOutput, FeedsTheDeviceFromItsCallbackThread) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto mixer = std::make_shared<CountingMixer>();
    auto out = AudioOutput::start(mixer);
    ASSERT_TRUE(out->has_device()) << out->device_error();
    wait_for_frames(*out, 4410);
    EXPECT_GE(out->frames_delivered(), 4410u);
    EXPECT_EQ(out->frames_delivered(), mixer->frames.load());
    EXPECT_TRUE(mixer->threads_differ);
}

// Writes noise into the block, then fails on its `fail_on`-th call (counting
// from 1), half way through the block, the way a mixer's own fault would.
class ThrowingMixer final : public AudioMixer {
public:
    ThrowingMixer(int fail_on, bool standard) : fail_on_(fail_on), standard_(standard) {}
    void mix(std::span<float> out) override {
        const int call = ++calls;
        std::fill(out.begin(), out.end(), 0.5f);
        if (call < fail_on_) return;
        if (standard_) throw std::runtime_error("voice table corrupt");
        throw 7;
    }
    std::atomic<int> calls{0};

private:
    int fail_on_;
    bool standard_;
};

struct ThrowCase {
    const char* name;
    int fail_on;
    bool standard;
    const char* report;
};

const ThrowCase THROW_CASES[] = {
    {"first call, standard exception", 1, true, "voice table corrupt"},
    {"third call, standard exception", 3, true, "voice table corrupt"},
    {"second call, thrown int", 2, false, "unknown exception"},
};

TEST(GuardedMixer, AThrowingMixerGivesSilenceFromThenOnAndOneReport) {
    for (const ThrowCase& c : THROW_CASES) {
        SCOPED_TRACE(c.name);
        auto mixer = std::make_shared<ThrowingMixer>(c.fail_on, c.standard);
        GuardedMixer guarded(mixer);
        std::vector<float> block(64, 1.0f);
        for (int call = 1; call < c.fail_on; ++call) {
            guarded.fill(block);
            EXPECT_TRUE(std::ranges::all_of(block, [](float s) { return s == 0.5f; }));
            EXPECT_FALSE(guarded.failure().has_value());
        }
        for (int after = 0; after < 3; ++after) {
            std::fill(block.begin(), block.end(), 1.0f);
            guarded.fill(block);
            EXPECT_TRUE(std::ranges::all_of(block, [](float s) { return s == 0.0f; }));
            ASSERT_TRUE(guarded.failure().has_value());
            EXPECT_EQ(*guarded.failure(), c.report);
        }
        // A mixer that threw may be half way through its own state: never called again.
        EXPECT_EQ(mixer->calls.load(), c.fail_on);
    }
}

// Both audio threads keep running (and the process alive) past the failure.
TEST(AudioOutput, AMixerFailingOnItsAudioThreadLeavesTheOutputRunningSilent) {
    const char* drivers[] = {"dummy", "no-such-driver"};
    for (const char* driver : drivers) {
        SCOPED_TRACE(driver);
        ::setenv("SDL_AUDIODRIVER", driver, 1);
        auto mixer = std::make_shared<ThrowingMixer>(2, true);
        auto out = AudioOutput::start(mixer);
        EXPECT_EQ(out->has_device(), std::string(driver) == "dummy");
        wait_for_frames(*out, 8820);
        EXPECT_GE(out->frames_delivered(), 8820u);
        ASSERT_TRUE(out->mixer_failure().has_value());
        EXPECT_EQ(*out->mixer_failure(), "voice table corrupt");
        EXPECT_EQ(mixer->calls.load(), 2);
    }
}

}  // namespace
}  // namespace orr::platform
