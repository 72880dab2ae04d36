#include "audio/decoded_sound.hpp"

#include <algorithm>
#include <cmath>

#include "platform/sound_file.hpp"

namespace orr::audio {

std::vector<float> downmix_to_mono(std::span<const float> interleaved, std::uint16_t channels) {
    std::vector<float> mono;
    if (channels == 0) return mono;
    mono.reserve(interleaved.size() / channels);
    for (std::size_t at = 0; at + channels <= interleaved.size(); at += channels) {
        float sum = -0.0f;
        for (std::uint16_t c = 0; c < channels; ++c) sum += interleaved[at + c];
        mono.push_back(sum / static_cast<float>(channels));
    }
    return mono;
}

Result<DecodedSound> decode_level_sound(std::shared_ptr<const std::string> bytes) {
    platform::SoundDecoder decoder = TRY(platform::SoundDecoder::open(std::move(bytes)));
    const platform::SoundInfo info = decoder.info();
    if (info.channels < 1 || info.channels > 2 || info.sample_rate < 8000 || info.sample_rate > 96000) {
        return Error("Unsupported audio layout");
    }
    // Reading stops once past the limit, so an oversized file is never fully
    // decoded; the chunk holds whole frames of one or two channels.
    std::vector<float> samples;
    samples.reserve(std::min<std::uint64_t>(info.total_samples.value_or(0), MAX_SOUND_SAMPLES + 2));
    std::vector<float> chunk(65536);
    while (samples.size() <= MAX_SOUND_SAMPLES) {
        const std::size_t n = TRY(decoder.read(chunk));
        if (n == 0) break;
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
    }
    const std::size_t count = samples.size();
    if (count == 0 || count > MAX_SOUND_SAMPLES || count % info.channels != 0) {
        return Error("Empty or oversized sound");
    }
    if (!std::all_of(samples.begin(), samples.end(), [](float s) { return std::isfinite(s); })) {
        return Error("Non-finite decoded sound");
    }
    DecodedSound sound;
    sound.sample_rate = info.sample_rate;
    sound.samples = std::make_shared<const std::vector<float>>(
        info.channels == 1 ? std::move(samples) : downmix_to_mono(samples, info.channels));
    return sound;
}

}  // namespace orr::audio
