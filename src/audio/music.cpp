#include "audio/music.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "audio/stream.hpp"
#include "core/float.hpp"
#include "core/std_output.hpp"

namespace orr::audio {

Result<void> play_scene_music(SoundManager& m, AssetPack& pack, std::string_view name) {
    const auto found = m.music_script.find(name);
    if (found == m.music_script.end()) return ok();
    const MusicTrack& track = found->second;
    if ((m.music && m.music->track.file == track.file) || !m.output) return ok();
    std::vector<std::uint8_t> bytes = TRY(read_asset_bytes(pack, track.file));
    std::optional<Voice> voice = m.open_voice(0.0f);
    if (!voice) return ok();
    std::unique_ptr<DecodedStream> stream =
        TRY(DecodedStream::open(std::make_shared<const std::string>(bytes.begin(), bytes.end()), track.looping));
    voice->append(std::move(stream));
    fade_out_music(m);
    m.music_elapsed = 0.0f;
    report_line(StdStream::Out, fmt::format("Music {}: {} (loop={}, fade={}s)\n", name, track.file, track.looping,
                                            shortest_text(track.fadetime)));
    m.music = PlayingMusic{std::move(*voice), track};
    return ok();
}

void fade_out_music(SoundManager& m) {
    if (!m.music) return;
    PlayingMusic old = std::move(*m.music);
    m.music.reset();
    const MusicTrack& t = old.track;
    const float start = t.fadetime > 0.0f ? std::min(m.music_elapsed / t.fadetime, 1.0f) * t.volume : t.volume;
    m.fading_music.push_back(FadingMusic{std::move(old.voice), start, 0.0f, std::max(t.fadetime, 0.25f)});
    if (m.fading_music.size() > 2) m.fading_music.erase(m.fading_music.begin());
}

void prune_fading_music(std::vector<FadingMusic>& fading) {
    std::erase_if(fading, [](const FadingMusic& f) { return !(f.elapsed < f.fadetime) || f.voice.empty(); });
}

}  // namespace orr::audio
