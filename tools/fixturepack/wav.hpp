// PCM WAV sounds of exact length that are never silent.
#pragma once

#include <cstdint>

#include "bytes.hpp"

namespace orr::fixturepack {

enum class Waveform { tone, noise };

struct SoundSpec {
    Waveform waveform = Waveform::tone;
    double frequency = 440.0;        // tone only
    std::uint32_t duration_ms = 0;   // rate x duration must be whole frames
    std::uint32_t rate = 22050;
    std::uint16_t channels = 1;      // 1 or 2
    double amplitude = 0.5;          // of full scale, (0, 1]
    std::uint32_t seed = 1;          // noise only
};

// 16-bit PCM with a short linear fade at both ends.
Result<Bytes> write_wav(const SoundSpec& spec);

}  // namespace orr::fixturepack
