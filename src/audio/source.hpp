// A source of samples, pulled one at a time on the audio thread: the sounds
// the game makes itself (PCM, the acoustics filter, the monitor) and the
// decoded streams all play through this one interface.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/error.hpp"

namespace orr::audio {

class Source {
public:
    virtual ~Source() = default;
    // The next sample (channels interleaved), or nothing once the source has
    // ended.
    virtual std::optional<float> next() = 0;
    virtual std::uint16_t channels() const = 0;
    virtual std::uint32_t sample_rate() const = 0;
    // Seconds, when the source knows its end.
    virtual std::optional<double> total_duration() const = 0;
    // Our sources keep one layout for their whole length.
    std::optional<std::size_t> current_frame_len() const { return std::nullopt; }
    // Played from memory front to back; nothing seeks.
    Result<void> try_seek(double) { return Error("This sound source cannot seek"); }
};

using SourcePtr = std::unique_ptr<Source>;

}  // namespace orr::audio
