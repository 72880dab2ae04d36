// Decoded level sounds: mono floats at their own rate, shared by every voice
// that plays them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/error.hpp"

namespace orr::audio {

inline constexpr std::size_t MAX_SOUND_SAMPLES = 8'000'000;

struct DecodedSound {
    std::shared_ptr<const std::vector<float>> samples;
    std::uint32_t sample_rate = 0;

    std::size_t size() const { return samples ? samples->size() : 0; }
};

// One sample per frame: the mean of the frame's samples.
std::vector<float> downmix_to_mono(std::span<const float> interleaved, std::uint16_t channels);

// WAV or MP3 bytes, 1 or 2 channels at 8,000 to 96,000 Hz, at most 8,000,000
// samples, every one finite.
Result<DecodedSound> decode_level_sound(std::shared_ptr<const std::string> bytes);

}  // namespace orr::audio
