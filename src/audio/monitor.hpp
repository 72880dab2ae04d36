// The last stage before the device: the monitor removes invalid samples,
// soft-limits the mix, counts and measures what was played and keeps the
// capture of it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/mixer.hpp"
#include "platform/audio.hpp"

namespace orr::audio {

// 30 seconds of 44,100 Hz stereo.
inline constexpr std::size_t CAPTURE_LIMIT = 2'646'000;
inline constexpr std::size_t MONITOR_BLOCK = 1024;

// Passes |s| <= 0.8 unchanged and bends louder samples below 0.98; a sample
// that is not finite becomes 0.
float soft_limit(float s);

struct OutputTap {
    std::mutex capture_mutex;
    std::vector<float> capture;
    std::atomic<std::uint64_t> samples_out{0};
    std::atomic<std::uint32_t> peak_bits{0};

    float peak() const;
    // Keeps the larger of the stored peak and `value` (non-negative).
    void raise_peak(float value);
};

class Monitor final : public Source {
public:
    Monitor(std::unique_ptr<GameMixer> mixer, std::shared_ptr<OutputTap> tap, bool capturing);
    ~Monitor() override;
    Monitor(const Monitor&) = delete;
    Monitor& operator=(const Monitor&) = delete;

    std::optional<float> next() override { return next_sample(); }
    float next_sample();
    std::uint16_t channels() const override { return 2; }
    std::uint32_t sample_rate() const override { return MIX_RATE; }
    std::optional<double> total_duration() const override { return std::nullopt; }

    void flush();

private:
    std::unique_ptr<GameMixer> mixer_;
    std::vector<float> block_;
    std::shared_ptr<OutputTap> tap_;
    bool capturing_;
};

// The monitor as the platform's mixer: fills the device's buffers.
class MonitorFeed final : public platform::AudioMixer {
public:
    explicit MonitorFeed(std::unique_ptr<Monitor> monitor) : monitor_(std::move(monitor)) {}
    void mix(std::span<float> interleaved) override;

private:
    std::unique_ptr<Monitor> monitor_;
};

}  // namespace orr::audio
