// Small sources for the audio tests.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "audio/source.hpp"

namespace orr::audio::test {

// `frames` frames of `channels` samples; sample i is value(i).
class FunctionSource final : public Source {
public:
    FunctionSource(std::uint16_t channels, std::uint32_t rate, std::uint64_t frames, std::function<float(std::uint64_t)> value)
        : channels_(channels), rate_(rate), samples_(frames * channels), value_(std::move(value)) {}
    std::optional<float> next() override {
        if (i_ >= samples_) return std::nullopt;
        return value_(i_++);
    }
    std::uint16_t channels() const override { return channels_; }
    std::uint32_t sample_rate() const override { return rate_; }
    std::optional<double> total_duration() const override { return std::nullopt; }

private:
    std::uint16_t channels_;
    std::uint32_t rate_;
    std::uint64_t samples_;
    std::uint64_t i_ = 0;
    std::function<float(std::uint64_t)> value_;
};

inline SourcePtr constant(std::uint16_t channels, std::uint32_t rate, std::uint64_t frames, float v) {
    return std::make_unique<FunctionSource>(channels, rate, frames, [v](std::uint64_t) { return v; });
}

}  // namespace orr::audio::test
