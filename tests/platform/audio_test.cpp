#include "platform/audio.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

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

}  // namespace
}  // namespace orr::platform
