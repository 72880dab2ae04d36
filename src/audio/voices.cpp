#include "audio/voices.hpp"

#include <fmt/format.h>

#include "audio/stream.hpp"
#include "core/std_output.hpp"

namespace orr::audio {
namespace {

float audible(const SoundManager& m, float volume) { return m.muted ? 0.0f : volume; }

Result<std::shared_ptr<const std::string>> read_shared(AssetPack& pack, std::string_view path) {
    std::vector<std::uint8_t> bytes = TRY(read_asset_bytes(pack, path));
    return std::make_shared<const std::string>(bytes.begin(), bytes.end());
}

}  // namespace

void play_voice_clip(SoundManager& m, AssetPack& pack, std::string_view path, float offset) {
    stop_dialogue_voice(m);
    if (!m.output) return;
    Result<std::unique_ptr<DecodedStream>> stream =
        read_shared(pack, path).and_then([&](std::shared_ptr<const std::string> bytes) {
            return DecodedStream::open(std::move(bytes), false, std::max(offset, 0.0f));
        });
    if (!stream) {
        report_line(StdStream::Err, fmt::format(fmt::runtime(DIALOGUE_VOICE_UNAVAILABLE), stream.error().full()));
        return;
    }
    std::optional<Voice> voice = m.open_voice(audible(m, m.effects_volume));
    if (!voice) return;
    // An offset past the end leaves the voice empty at once.
    if (!(*stream)->finished()) voice->append(std::move(*stream));
    m.dialogue_voice = std::move(voice);
    report_line(StdStream::Out, fmt::format(fmt::runtime(DIALOGUE_VOICE_LINE), path));
}

Result<std::optional<Voice>> start_movie_audio(SoundManager& m, AssetPack& pack, std::string_view path) {
    if (!m.output) return std::optional<Voice>();
    std::optional<Voice> voice = m.open_voice(audible(m, m.music_volume));
    if (!voice) return std::optional<Voice>();
    voice->set_paused(true);
    std::shared_ptr<const std::string> bytes = TRY(read_shared(pack, path));
    voice->append(TRY(DecodedStream::open(std::move(bytes), false)));
    return voice;
}

Result<std::optional<Voice>> play_sound_bytes(SoundManager& m, std::shared_ptr<const std::string> bytes) {
    if (!m.output) return std::optional<Voice>();
    std::optional<Voice> voice = m.open_voice(audible(m, m.effects_volume));
    if (!voice) return std::optional<Voice>();
    voice->append(TRY(DecodedStream::open(std::move(bytes), false)));
    return voice;
}

}  // namespace orr::audio
