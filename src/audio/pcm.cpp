#include "audio/pcm.hpp"

namespace orr::audio {

Pcm::Pcm(SharedSamples samples, std::uint32_t sample_rate, std::shared_ptr<ChannelGains> gains, bool looping,
         std::uint64_t position)
    : samples_(std::move(samples)),
      length_(samples_ ? samples_->size() : 0),
      sample_rate_(sample_rate),
      gains_(std::move(gains)),
      position_(position),
      looping_(looping) {}

std::optional<float> Pcm::next() {
    if (position_ / 2 >= length_) {
        // An empty looping sound would spin here for ever; it simply ends.
        if (!looping_ || length_ == 0) return std::nullopt;
        position_ = 0;
    }
    const float sample = (*samples_)[position_ / 2];
    const float gain = (position_ % 2 == 0) ? gains_->left.load(std::memory_order_relaxed)
                                            : gains_->right.load(std::memory_order_relaxed);
    ++position_;
    return sample * gain;
}

std::optional<double> Pcm::total_duration() const {
    if (looping_ || sample_rate_ == 0) return std::nullopt;
    return static_cast<double>(length_) / sample_rate_;
}

}  // namespace orr::audio
