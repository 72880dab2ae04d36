// Sounds of exact length that are never silent: 16-bit PCM WAV, and MP3
// (LAME through libsndfile's MPEG writer, with the gapless header that lets a
// reader return exactly the frames written).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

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

// The interleaved 16-bit samples of a spec: the waveform with a short linear
// fade at both ends.
Result<std::vector<std::int16_t>> sound_samples(const SoundSpec& spec);

Result<Bytes> write_wav(const SoundSpec& spec);
Result<Bytes> write_mp3(const SoundSpec& spec);

// MP3 for an entry name ending in ".mp3", else WAV.
Result<Bytes> write_sound_for(std::string_view entry, const SoundSpec& spec);

}  // namespace orr::fixturepack
