// The one owner of everything audible: the output, the game mixer and its
// monitor tap, every voice the game plays, the volume settings and the
// counters the audio checks report.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "audio/acoustics/filter.hpp"
#include "audio/decoded_sound.hpp"
#include "audio/mixer.hpp"
#include "audio/monitor.hpp"
#include "audio/settings.hpp"
#include "audio/world/music_script.hpp"
#include "audio/world/speakers.hpp"
#include "audio/world/timeline.hpp"
#include "core/error.hpp"
#include "core/math.hpp"

namespace orr::audio {

inline constexpr std::string_view STATUS_READY = "Sound ready";
inline constexpr std::string_view STATUS_DISABLED = "Sound disabled by launch option";
inline constexpr std::string_view STATUS_NO_OUTPUT = "No audio output available";
inline constexpr std::uint32_t SPEAKER_RNG_SEED = 326878297;
inline constexpr std::uint8_t NO_VOICE_CLASS = 255;

// The device stream with the game mixer's input handle.
struct AudioOutputHandle {
    std::unique_ptr<platform::AudioOutput> stream;
    MixerHandle mixer;
};

// One live speaker of the map.
struct SpeakerVoice {
    Speaker speaker;
    Voice voice;
    DecodedSound sound;
    std::shared_ptr<ChannelGains> gains;
    std::shared_ptr<acoustics::FilterParams> filter;
    float countdown = 0.0f;
    float occlusion = 0.0f;
};

struct PlayingMusic {
    Voice voice;
    MusicTrack track;
};

struct FadingMusic {
    Voice voice;
    float start_volume = 0.0f;
    float elapsed = 0.0f;
    float fadetime = 0.0f;
};

// A requested one-shot sound. Without a position it is not placed in space
// and plays centred at full level.
struct SoundCue {
    std::string path;  // slashes only, lower case
    std::optional<Vec3> position;
    float volume = 1.0f;
};

struct WorldSound {
    std::optional<Vec3> position;
    Voice voice;
    std::shared_ptr<ChannelGains> gains;
    std::shared_ptr<acoustics::FilterParams> filter;
    float volume = 1.0f;
    float occlusion = 0.0f;
};

// A keyed loop, alive as long as its owner requests it every frame.
struct SoundLoop {
    Vec3 position = Vec3(0.0f);
    Voice voice;
    std::shared_ptr<ChannelGains> gains;
    std::shared_ptr<acoustics::FilterParams> filter;
    float volume = 0.0f;
    float occlusion = 0.0f;
    std::string path;
    std::optional<float> progress;
};

inline constexpr std::size_t PLAYER_EFFECTS_BEFORE_A_MAP = 4;
inline constexpr std::size_t MAX_PENDING_CUES = 128;
inline constexpr std::size_t MAX_WORLD_SOUNDS = 32;

struct SoundManager {
    std::optional<AudioOutputHandle> output;
    std::shared_ptr<OutputTap> output_tap = std::make_shared<OutputTap>();
    std::optional<std::filesystem::path> capture_path;
    std::string audio_status;
    float music_volume = 0.5f;
    float effects_volume = 0.7f;
    bool muted = false;
    std::optional<Voice> dialogue_voice;
    std::optional<Voice> swim_loop;
    std::vector<WorldSound> world_sounds;
    std::optional<WorldSound> exclusive_voice;
    std::map<std::uint64_t, SoundLoop> sound_loops;
    std::vector<SoundCue> pending_cues;
    std::uint8_t exclusive_class = NO_VOICE_CLASS;
    float exclusive_busy = 0.0f;
    float music_elapsed = 0.0f;
    std::optional<PlayingMusic> music;
    std::vector<FadingMusic> fading_music;
    bool health_seen = false;
    float last_health = 0.0f;
    float step_distance = 0.0f;
    std::uint8_t next_foot = 0;
    std::uint64_t footsteps = 0;
    std::uint64_t jumps = 0;
    std::uint64_t landings = 0;
    std::uint64_t cues_played = 0;
    float echo_level = 0.0f;
    float occlusion_timer = 0.0f;
    bool underwater = false;
    std::uint32_t speaker_rng = SPEAKER_RNG_SEED;
    SoundJournal sound_journal;
    MusicScript music_script;
    std::map<std::string, DecodedSound, std::less<>> level_sounds;
    std::uint64_t level_sound_samples = 0;
    // Four empty slots until a map's sounds load, then one per player effect.
    std::vector<std::optional<DecodedSound>> player_effects =
        std::vector<std::optional<DecodedSound>>(PLAYER_EFFECTS_BEFORE_A_MAP);
    std::vector<SpeakerVoice> speaker_voices;
    std::set<std::string, std::less<>> failed_cues;

    // A voice on the game mixer, when there is an output.
    std::optional<Voice> open_voice(float volume);
    AudioSettings settings() const { return {music_volume, effects_volume, muted}; }
};

// The next draw of the speakers' xorshift generator, in [0, 1).
float next_speaker_random(std::uint32_t& state);

// Never fails: without a device the game runs silent.
SoundManager start_audio_output(bool sound_disabled, std::optional<std::filesystem::path> capture_path);

// The 16-bit value a captured sample is written as.
std::int16_t capture_sample_16(float sample);

Result<void> finish_audio_output(SoundManager& manager);
void reset_sound_manager(SoundManager& manager);
void stop_dialogue_voice(SoundManager& manager);
void clear_audio_capture(SoundManager& manager);

}  // namespace orr::audio
