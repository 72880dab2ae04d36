// The low-pass and short echo every placed sound runs through: the game lowers
// the cutoff for occluded sounds and under water, and raises the echo in
// closed rooms, while the sound plays.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/pcm.hpp"

namespace orr::audio::acoustics {

struct FilterParams {
    std::atomic<float> cutoff{18000.0f};
    std::atomic<float> echo{0.0f};

    void set(float c, float e) {
        cutoff.store(c, std::memory_order_relaxed);
        echo.store(e, std::memory_order_relaxed);
    }
};

class Filter final : public Source {
public:
    Filter(std::unique_ptr<Pcm> input, std::shared_ptr<FilterParams> params);

    std::optional<float> next() override;
    std::uint16_t channels() const override { return 2; }
    std::uint32_t sample_rate() const override { return sample_rate_; }
    std::optional<double> total_duration() const override;

    std::size_t delay_length(int line) const { return delay_[line].size(); }

private:
    std::unique_ptr<Pcm> input_;
    std::vector<float> delay_[2];
    std::shared_ptr<FilterParams> params_;
    float lowpass_[2] = {0.0f, 0.0f};
    std::uint64_t write_index_ = 0;
    int channel_ = 0;
    std::uint64_t tail_ = 0;
    std::uint32_t sample_rate_;
};

// Delay lines of 47 and 71 ms at the sound's own rate.
std::size_t delay_line_length(std::uint32_t sample_rate, int line);

std::unique_ptr<Filter> make_acoustic_filter(std::unique_ptr<Pcm> input, std::shared_ptr<FilterParams> params);

}  // namespace orr::audio::acoustics
