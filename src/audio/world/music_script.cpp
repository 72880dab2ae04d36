#include "audio/world/music_script.hpp"

#include <algorithm>
#include <vector>

#include "audio/world/audio_text.hpp"

namespace orr::audio {

Result<MusicScript> parse_music_script(std::string_view text) {
    std::vector<std::vector<std::string>> lines;
    for (std::string_view line : split_audio_lines(text)) lines.push_back(TRY(tokenize_audio_line(line)));

    MusicScript script;
    std::string base;
    for (const std::vector<std::string>& t : lines) {
        if (t.size() != 2) continue;
        if (t[0] == "path") {
            base = t[1];
            std::replace(base.begin(), base.end(), '\\', '/');
        } else if (t[1].ends_with(".mp3")) {
            script.insert_or_assign(t[0], MusicTrack{t[1]});
        }
    }
    for (const std::vector<std::string>& t : lines) {
        if (t.size() < 2 || !t[0].starts_with('!')) continue;
        const auto track = script.find(std::string_view(t[0]).substr(1));
        if (track == script.end()) continue;
        const std::string& option = t[1];
        if (option == "fadetime" && t.size() == 3) {
            track->second.fadetime = std::clamp(TRY(parse_audio_float(t[2])), 0.0f, 30.0f);
        } else if (option == "volume" && t.size() == 3) {
            track->second.volume = std::clamp(TRY(parse_audio_float(t[2])), 0.0f, 1.0f);
        } else if (option == "loop") {
            track->second.looping = true;
        }
    }
    while (base.ends_with('/')) base.pop_back();
    for (auto& [name, track] : script) track.file = base + "/" + track.file;
    return script;
}

}  // namespace orr::audio
