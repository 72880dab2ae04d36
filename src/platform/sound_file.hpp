// Sound files: decoding WAV and MP3 held in memory, and writing 16-bit PCM WAV.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/error.hpp"

namespace orr::platform {

struct SoundInfo {
    bool wav = false;  // a RIFF WAVE file, not one of the other formats
    std::uint16_t channels = 0;
    std::uint32_t sample_rate = 0;
    // Interleaved samples in the whole file, when the format says.
    std::optional<std::uint64_t> total_samples;
};

// A decoder over a file held in memory: WAV, otherwise the other formats
// (MP3). Samples come out interleaved as 16-bit values over 32768.
class SoundDecoder {
public:
    static Result<SoundDecoder> open(std::shared_ptr<const std::string> bytes);
    SoundDecoder(SoundDecoder&&) noexcept;
    SoundDecoder& operator=(SoundDecoder&&) noexcept;
    ~SoundDecoder();

    const SoundInfo& info() const { return info_; }
    // Up to out.size() samples (whole frames); 0 at the end.
    Result<std::size_t> read(std::span<float> out);
    // Back to the first frame.
    Result<void> rewind();

    struct State;

private:
    explicit SoundDecoder(std::unique_ptr<State> state, SoundInfo info);
    std::unique_ptr<State> state_;
    SoundInfo info_;
};

// Writes a RIFF WAVE file of 16-bit signed PCM.
Result<void> write_wav_16(const std::filesystem::path& path, std::uint16_t channels, std::uint32_t sample_rate,
                          std::span<const std::int16_t> samples);

}  // namespace orr::platform
