// fuzz-libs: orr_audio
// fuzz-seeds: audio-text
// Arbitrary speaker-file rows and music scripts: parsed values stay inside
// their clamps, and every track file has its folder joined on.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "audio/world/audio_text.hpp"
#include "audio/world/music_script.hpp"
#include "audio/world/speakers.hpp"

namespace {

void check_row(const std::vector<std::string>& tokens) {
    if (tokens.size() < 2 || tokens.size() % 2 != 0) return;
    orr::MapEntity pairs;
    for (std::size_t i = 2; i + 1 < tokens.size(); i += 2) pairs.insert_or_assign(tokens[i], tokens[i + 1]);
    auto speaker = orr::audio::parse_speaker(pairs, tokens[1] == "RandomSpeaker", "sound");
    if (!speaker || !*speaker) return;
    const orr::audio::Speaker& s = **speaker;
    const bool inside = s.min_delay >= 0.1f && s.min_delay <= 3600.0f && s.max_delay >= s.min_delay &&
                        s.max_delay <= 3600.0f && s.volume >= 0.0f && s.volume <= 1.0f && s.min_dist >= 1.0f &&
                        s.min_dist <= 16384.0f && s.chance >= 0.0f && s.chance <= 1.0f && !s.sound.empty() &&
                        std::isfinite(s.origin.x) && std::isfinite(s.origin.y) && std::isfinite(s.origin.z);
    if (!inside) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (std::string_view line : orr::audio::split_audio_lines(text)) {
        auto tokens = orr::audio::tokenize_audio_line(line);
        if (tokens) check_row(*tokens);
    }
    auto script = orr::audio::parse_music_script(text);
    if (!script) return 0;
    for (const auto& [name, track] : *script) {
        if (track.file.find('/') == std::string::npos || !track.file.ends_with(".mp3")) std::abort();
        if (!(track.volume >= 0.0f && track.volume <= 1.0f && track.fadetime >= 0.0f && track.fadetime <= 30.0f)) {
            std::abort();
        }
    }
    return 0;
}
