// A map's speakers: fixed points that loop a sound or play it now and then,
// read from the map's speaker file and its speaker entities.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/asset_pack.hpp"
#include "audio/world/music_script.hpp"
#include "bsp/entity_text.hpp"
#include "core/error.hpp"
#include "core/math.hpp"

namespace orr::audio {

inline constexpr std::size_t MAX_SPEAKERS = 512;

struct Speaker {
    std::string sound;
    float min_delay = 5.0f;
    float max_delay = 15.0f;
    Vec3 origin = Vec3(0.0f);
    float volume = 1.0f;
    float min_dist = 256.0f;
    float chance = 1.0f;
    bool random = false;

    bool operator==(const Speaker&) const = default;
};

struct MapSoundFiles {
    std::vector<Speaker> speakers;
    MusicScript music;
};

// Nothing when the values describe no speaker.
Result<std::optional<Speaker>> parse_speaker(const MapEntity& values, bool random, std::string_view sound_key);
// True when the speaker's sound was swapped for its replacement.
bool resolve_ambience_alias(const AssetPack& pack, Speaker& speaker);
// The speaker file's rows (and, for the music, the script's text); `entities`
// are the map's own.
Result<MapSoundFiles> parse_map_sound_files(AssetPack& pack, std::string_view map_name,
                                            const std::vector<MapEntity>& entities);

}  // namespace orr::audio
