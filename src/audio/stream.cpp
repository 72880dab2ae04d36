#include "audio/stream.hpp"

#include <cmath>

#include "core/float.hpp"

namespace orr::audio {
namespace {

constexpr std::size_t STREAM_CHUNK_FRAMES = 4096;

}  // namespace

DecodedStream::DecodedStream(platform::SoundDecoder decoder, bool repeat)
    : decoder_(std::move(decoder)),
      info_(decoder_.info()),
      repeat_(repeat),
      buffer_(STREAM_CHUNK_FRAMES * info_.channels) {}

Result<std::unique_ptr<DecodedStream>> DecodedStream::open(std::shared_ptr<const std::string> bytes, bool repeat,
                                                           double skip_seconds) {
    platform::SoundDecoder decoder = TRY(platform::SoundDecoder::open(std::move(bytes)));
    std::unique_ptr<DecodedStream> stream(new DecodedStream(std::move(decoder), repeat));
    std::uint64_t skip = saturating_cast<std::uint64_t>(std::floor(std::max(skip_seconds, 0.0) * stream->info_.sample_rate)) *
                         stream->info_.channels;
    while (skip > 0) {
        if (stream->read_ == stream->filled_ && !stream->refill()) break;
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(skip, stream->filled_ - stream->read_));
        stream->read_ += n;
        skip -= n;
    }
    if (stream->read_ == stream->filled_ && !stream->refill()) stream->ended_ = true;
    return stream;
}

bool DecodedStream::refill() {
    read_ = 0;
    filled_ = 0;
    // A read error ends the stream like the end of the file.
    Result<std::size_t> n = decoder_.read(buffer_);
    if (n && *n > 0) {
        filled_ = *n;
        return true;
    }
    if (!repeat_ || !decoder_.rewind()) return false;
    n = decoder_.read(buffer_);
    if (!n || *n == 0) return false;
    filled_ = *n;
    return true;
}

std::optional<float> DecodedStream::next() {
    if (ended_) return std::nullopt;
    if (read_ == filled_ && !refill()) {
        ended_ = true;
        return std::nullopt;
    }
    return buffer_[read_++];
}

std::optional<double> DecodedStream::total_duration() const {
    if (repeat_ || !info_.total_samples || info_.sample_rate == 0) return std::nullopt;
    return static_cast<double>(*info_.total_samples / info_.channels) / info_.sample_rate;
}

}  // namespace orr::audio
