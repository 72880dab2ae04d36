// The null sink's pace against its own clock over two seconds; a separate
// test binary because it takes that long.
#include "platform/audio.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace orr::platform {
namespace {

class SilentMixer final : public AudioMixer {
public:
    void mix(std::span<float> out) override {
        for (float& s : out) s = 0.0f;
        frames.fetch_add(out.size() / 2, std::memory_order_relaxed);
    }
    std::atomic<std::uint64_t> frames{0};
};

TEST(NullAudioSink, DeliversRealTimePaceWithinFivePercentOverTwoSeconds) {
    auto mixer = std::make_shared<SilentMixer>();
    NullAudioSink sink(mixer);
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    const auto now = NullAudioSink::Clock::now();
    const std::uint64_t delivered = sink.frames_delivered();
    const double seconds = std::chrono::duration<double>(now - sink.started()).count();
    const double expected = seconds * AUDIO_SAMPLE_RATE;
    ASSERT_GE(seconds, 2.0);
    EXPECT_GE(static_cast<double>(delivered), expected * 0.95) << delivered << " frames in " << seconds << " s";
    EXPECT_LE(static_cast<double>(delivered), expected * 1.05) << delivered << " frames in " << seconds << " s";
    EXPECT_LE(delivered, mixer->frames.load());
}

}  // namespace
}  // namespace orr::platform
