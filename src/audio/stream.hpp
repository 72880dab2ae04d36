// A sound file held in memory, decoded as it plays: music, dialogue and the
// other voices that are not level sounds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/source.hpp"
#include "platform/sound_file.hpp"

namespace orr::audio {

class DecodedStream final : public Source {
public:
    // Skips `skip_seconds` of the start here, on the game thread; with
    // `repeat` the file plays again from its start whenever it ends.
    static Result<std::unique_ptr<DecodedStream>> open(std::shared_ptr<const std::string> bytes, bool repeat,
                                                       double skip_seconds = 0.0);

    std::optional<float> next() override;
    std::uint16_t channels() const override { return info_.channels; }
    std::uint32_t sample_rate() const override { return info_.sample_rate; }
    std::optional<double> total_duration() const override;
    // Nothing left to play (a skip past the end).
    bool finished() const { return ended_; }

private:
    DecodedStream(platform::SoundDecoder decoder, bool repeat);
    bool refill();

    platform::SoundDecoder decoder_;
    platform::SoundInfo info_;
    bool repeat_;
    std::vector<float> buffer_;
    std::size_t filled_ = 0;
    std::size_t read_ = 0;
    bool ended_ = false;
};

}  // namespace orr::audio
