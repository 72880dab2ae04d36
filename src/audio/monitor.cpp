#include "audio/monitor.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

namespace orr::audio {

float soft_limit(float s) {
    if (!std::isfinite(s)) return 0.0f;
    const float magnitude = std::fabs(s);
    if (magnitude <= 0.8f) return s;
    const float limited = 0.8f + 0.18f * std::tanh((magnitude - 0.8f) / 0.18f);
    return std::copysign(limited, s);
}

float OutputTap::peak() const { return std::bit_cast<float>(peak_bits.load(std::memory_order_relaxed)); }

void OutputTap::raise_peak(float value) {
    // Non-negative floats order like their bit patterns.
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    std::uint32_t stored = peak_bits.load(std::memory_order_relaxed);
    while (bits > stored && !peak_bits.compare_exchange_weak(stored, bits, std::memory_order_relaxed)) {
    }
}

Monitor::Monitor(std::unique_ptr<GameMixer> mixer, std::shared_ptr<OutputTap> tap, bool capturing)
    : mixer_(std::move(mixer)), tap_(std::move(tap)), capturing_(capturing) {
    block_.reserve(MONITOR_BLOCK);
}

Monitor::~Monitor() { flush(); }

float Monitor::next_sample() {
    const std::optional<float> sum = mixer_ ? mixer_->next() : std::nullopt;
    const float s = soft_limit(sum.value_or(0.0f));
    block_.push_back(s);
    if (block_.size() == MONITOR_BLOCK) flush();
    return s;
}

void Monitor::flush() {
    tap_->samples_out.fetch_add(block_.size(), std::memory_order_relaxed);
    float peak = 0.0f;
    for (float s : block_) peak = std::max(peak, std::fabs(s));
    tap_->raise_peak(peak);
    if (capturing_ && !block_.empty()) {
        std::lock_guard lock(tap_->capture_mutex);
        const std::size_t room = CAPTURE_LIMIT - std::min(CAPTURE_LIMIT, tap_->capture.size());
        const std::size_t n = std::min(room, block_.size());
        tap_->capture.insert(tap_->capture.end(), block_.begin(), block_.begin() + static_cast<std::ptrdiff_t>(n));
    }
    block_.clear();
}

void MonitorFeed::mix(std::span<float> interleaved) {
    for (float& s : interleaved) s = monitor_->next_sample();
}

}  // namespace orr::audio
