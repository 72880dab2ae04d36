// A map's music script: named MP3 tracks with their volume, fade time and
// looping.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace orr::audio {

struct MusicTrack {
    std::string file;
    float volume = 1.0f;
    float fadetime = 0.0f;
    bool looping = false;

    bool operator==(const MusicTrack&) const = default;
};

using MusicScript = std::map<std::string, MusicTrack, std::less<>>;

Result<MusicScript> parse_music_script(std::string_view text);

}  // namespace orr::audio
