// A decoded mono sound played from memory as interleaved stereo, with left and
// right gains the game changes while it plays.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/source.hpp"

namespace orr::audio {

// Written by the game thread, read by the audio thread once per sample; each
// value is a whole float, so no lock is needed.
struct ChannelGains {
    std::atomic<float> left{1.0f};
    std::atomic<float> right{1.0f};

    void set(float l, float r) {
        left.store(l, std::memory_order_relaxed);
        right.store(r, std::memory_order_relaxed);
    }
};

using SharedSamples = std::shared_ptr<const std::vector<float>>;

class Pcm final : public Source {
public:
    // `position` counts output samples (two per mono sample).
    Pcm(SharedSamples samples, std::uint32_t sample_rate, std::shared_ptr<ChannelGains> gains, bool looping,
        std::uint64_t position = 0);

    std::optional<float> next() override;
    std::uint16_t channels() const override { return 2; }
    std::uint32_t sample_rate() const override { return sample_rate_; }
    std::optional<double> total_duration() const override;

    bool looping() const { return looping_; }
    std::uint64_t length() const { return length_; }

private:
    SharedSamples samples_;
    std::uint64_t length_;
    std::uint32_t sample_rate_;
    std::shared_ptr<ChannelGains> gains_;
    std::uint64_t position_;
    bool looping_;
};

}  // namespace orr::audio
