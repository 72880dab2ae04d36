#include "audio/acoustics/filter.hpp"

#include <cmath>

#include "core/float.hpp"

namespace orr::audio::acoustics {
namespace {

constexpr float TWO_PI = 6.2831855f;
constexpr float FEEDBACK = 0.32f;
constexpr float LINE_SECONDS[2] = {0.047f, 0.071f};

}  // namespace

std::size_t delay_line_length(std::uint32_t sample_rate, int line) {
    const float product = LINE_SECONDS[line] * static_cast<float>(sample_rate);
    return saturating_cast<std::size_t>(std::floor(product));
}

Filter::Filter(std::unique_ptr<Pcm> input, std::shared_ptr<FilterParams> params)
    : input_(std::move(input)), params_(std::move(params)), sample_rate_(input_->sample_rate()) {
    // A line is never empty, so the index below always has a slot.
    for (int line = 0; line < 2; ++line) delay_[line].assign(std::max<std::size_t>(delay_line_length(sample_rate_, line), 1), 0.0f);
}

std::optional<float> Filter::next() {
    float x = 0.0f;
    if (std::optional<float> in = input_->next()) {
        x = *in;
    } else {
        ++tail_;
        if (tail_ > sample_rate_) return std::nullopt;
    }
    const int c = channel_;
    const float cutoff = params_->cutoff.load(std::memory_order_relaxed);
    const float k = std::exp(-TWO_PI * cutoff / static_cast<float>(sample_rate_));
    const float s = lowpass_[c];
    const float y = (x - s) * (1.0f - k) + s;
    lowpass_[c] = y;
    std::vector<float>& line = delay_[c];
    const std::size_t i = write_index_ % line.size();
    const float d = line[i];
    line[i] = d * FEEDBACK + y;
    const float out = params_->echo.load(std::memory_order_relaxed) * d + y;
    channel_ ^= 1;
    if (channel_ == 0) ++write_index_;
    return out;
}

std::optional<double> Filter::total_duration() const {
    if (input_->looping() || sample_rate_ == 0) return std::nullopt;
    return static_cast<double>(input_->length()) / sample_rate_ + 0.5;
}

std::unique_ptr<Filter> make_acoustic_filter(std::unique_ptr<Pcm> input, std::shared_ptr<FilterParams> params) {
    return std::make_unique<Filter>(std::move(input), std::move(params));
}

}  // namespace orr::audio::acoustics
