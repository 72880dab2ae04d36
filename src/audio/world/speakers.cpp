#include "audio/world/speakers.hpp"

#include <algorithm>
#include <array>

#include "audio/world/audio_text.hpp"
#include "core/text.hpp"

namespace orr::audio {
namespace {

struct AmbienceAlias {
    std::string_view requested;
    std::string_view replacement;
};

constexpr std::array<AmbienceAlias, 2> AMBIENCE_ALIASES = {{
    {"sound/050800transfer/ambience/ambience_airelement.wav", "sound/ambience/background/ambience_airelement.wav"},
    {"sound/050800transfer/ambience/ambience_forcefield.wav", "sound/ambience/background/ambience_forcefield.wav"},
}};

Result<std::string> read_pack_text(AssetPack& pack, const std::string& path) {
    std::vector<std::uint8_t> bytes = TRY(read_asset_bytes(pack, path));
    return decode_utf8(bytes);
}

float clamp_between(float v, float low, float high) { return std::min(std::max(v, low), high); }

Result<void> check_count(std::size_t count) {
    if (count > MAX_SPEAKERS) return Error("Too many sound emitters");
    return ok();
}

}  // namespace

Result<std::optional<Speaker>> parse_speaker(const MapEntity& values, bool random, std::string_view sound_key) {
    std::uint32_t flags = 0;
    if (auto it = values.find("spawnflags"); it != values.end()) flags = TRY(parse_audio_u32(it->second));
    if (!random && (flags & 1u) == 0) return std::optional<Speaker>();
    const auto sound = values.find(sound_key);
    if (sound == values.end() || sound->second.empty()) return std::optional<Speaker>();
    const auto origin = values.find("origin");
    if (origin == values.end()) return Error("Speaker missing origin");
    const std::vector<float> xyz = TRY(parse_audio_floats(origin->second));
    if (xyz.size() != 3) return Error("Invalid speaker origin");
    const float mindelay = TRY(read_audio_float(values, "mindelay", 5.0f));
    const float maxdelay = TRY(read_audio_float(values, "maxdelay", 15.0f));
    Speaker s;
    s.sound = sound->second;
    std::replace(s.sound.begin(), s.sound.end(), '\\', '/');
    const float volume = TRY(read_audio_float(values, "volume", 1.0f));
    const float min_dist = TRY(read_audio_float(values, "min_dist", 256.0f));
    const float chance = TRY(read_audio_float(values, "chance", 1.0f));
    s.min_delay = clamp_between(mindelay, 0.1f, 3600.0f);
    s.max_delay = clamp_between(maxdelay, s.min_delay, 3600.0f);
    s.origin = Vec3(xyz[0], xyz[1], xyz[2]);
    s.volume = clamp_between(volume, 0.0f, 1.0f);
    s.min_dist = clamp_between(min_dist, 1.0f, 16384.0f);
    s.chance = clamp_between(chance, 0.0f, 1.0f);
    s.random = random;
    return std::optional<Speaker>(std::move(s));
}

bool resolve_ambience_alias(const AssetPack& pack, Speaker& speaker) {
    if (asset_exists(pack, speaker.sound)) return false;
    for (const AmbienceAlias& alias : AMBIENCE_ALIASES) {
        if (speaker.sound == alias.requested && asset_exists(pack, alias.replacement)) {
            speaker.sound = alias.replacement;
            return true;
        }
    }
    return false;
}

Result<MapSoundFiles> parse_map_sound_files(AssetPack& pack, std::string_view map_name,
                                            const std::vector<MapEntity>& entities) {
    MapSoundFiles out;
    const std::string_view music_name = map_name == "tower3" ? std::string_view("tower1") : map_name;
    const std::string music_path = normalize_asset_path("sound/music/" + std::string(music_name) + ".mus");
    if (asset_exists(pack, music_path)) {
        out.music = TRY(parse_music_script(TRY(read_pack_text(pack, music_path))));
    }
    const std::string speaker_path = normalize_asset_path("maps/" + std::string(map_name) + ".snd");
    if (asset_exists(pack, speaker_path)) {
        const std::string text = TRY(read_pack_text(pack, speaker_path));
        for (std::string_view line : split_audio_lines(text)) {
            const std::vector<std::string> tokens = TRY(tokenize_audio_line(line));
            if (tokens.empty() || tokens[0] != "spawn") continue;
            if (tokens.size() % 2 != 0) return Error("Invalid sound manager row");
            const bool random = tokens[1] == "RandomSpeaker";
            if (!random && tokens[1] != "TriggerSpeaker") continue;
            MapEntity pairs;
            for (std::size_t i = 2; i + 1 < tokens.size(); i += 2) pairs.insert_or_assign(tokens[i], tokens[i + 1]);
            if (std::optional<Speaker> s = TRY(parse_speaker(pairs, random, "sound"))) out.speakers.push_back(std::move(*s));
        }
    }
    TRY(check_count(out.speakers.size()));
    for (Speaker& s : out.speakers) resolve_ambience_alias(pack, s);
    for (const MapEntity& entity : entities) {
        const auto cls = entity.find("classname");
        if (cls == entity.end()) continue;
        const bool random = cls->second == "sound_randomspeaker";
        if (!random && cls->second != "sound_speaker") continue;
        std::optional<Speaker> s = TRY(parse_speaker(entity, random, "noise"));
        if (!s) continue;
        const float merge = resolve_ambience_alias(pack, *s) ? 128.0f : 1.0f;
        const bool duplicate = std::any_of(out.speakers.begin(), out.speakers.end(), [&](const Speaker& other) {
            return other.sound == s->sound && other.random == s->random && length3(other.origin - s->origin) < merge;
        });
        if (!duplicate) out.speakers.push_back(std::move(*s));
    }
    TRY(check_count(out.speakers.size()));
    return out;
}

}  // namespace orr::audio
