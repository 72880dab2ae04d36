#include "audio/player_sounds.hpp"

#include <cmath>

#include "audio/cues.hpp"
#include "audio/world/level_sounds.hpp"

namespace orr::audio {
namespace {

constexpr float STEP_LENGTH = 72.0f;
constexpr float LONGEST_STEP_MOVE = 32.0f;

void queue_unplaced(SoundManager& m, std::string_view path, float volume = 1.0f) {
    queue_sound_cue(m, path, std::nullopt, volume);
}

}  // namespace

void update_footsteps(SoundManager& m, float distance, bool on_ground, bool jumped, bool landed) {
    if (jumped) {
        queue_unplaced(m, "sound/character/zurod/jump.wav");
        ++m.jumps;
        m.step_distance = 0.0f;
    }
    if (landed) {
        queue_unplaced(m, "sound/character/zurod/small_land.wav");
        ++m.landings;
        m.step_distance = 0.0f;
    }
    // A move of 32 units or more in one frame is a jump cut or a teleport, not a step.
    if (!on_ground || !(distance < LONGEST_STEP_MOVE)) {
        m.step_distance = 0.0f;
        return;
    }
    m.step_distance += distance;
    if (m.step_distance >= STEP_LENGTH) {
        m.step_distance = std::fmod(m.step_distance, STEP_LENGTH);
        queue_unplaced(m, PLAYER_EFFECT_PATHS[m.next_foot]);
        m.next_foot = m.next_foot == 0 ? 1 : 0;
        ++m.footsteps;
    }
}

void play_water_transition(SoundManager& m, std::uint8_t p, std::uint8_t n) {
    if (p == 0 && n > 0) {
        queue_unplaced(m, "sound/weapon/mallet/mallet_ball_bounce.wav");
    } else if (p > 0 && n == 0) {
        queue_unplaced(m, "sound/character/zurod/splash1.wav");
    }
    if (p < 3 && n == 3) {
        queue_unplaced(m, "sound/character/zurod/submerge.wav");
    } else if (p == 3 && n < 3) {
        queue_unplaced(m, "sound/character/zurod/gasp1.wav");
    }
}

void update_player_sounds(SoundManager& m, AssetPack& pack, float health, bool swimming, bool head_under,
                          bool drowning) {
    if (m.health_seen && health > 0.0f) {
        // Back to life: the voice slot is free again.
        if (m.last_health <= 0.0f) {
            m.exclusive_voice.reset();
            m.exclusive_busy = 0.0f;
            m.exclusive_class = NO_VOICE_CLASS;
        }
        if (!drowning && m.last_health > health) {
            const float loss = m.last_health - health;
            const std::string_view cue = head_under   ? "sound/character/zurod/pain_water1.wav"
                                         : loss < 20.0f ? "sound/character/zurod/pain1.wav"
                                                        : "sound/character/zurod/pain_strong1.wav";
            queue_unplaced(m, cue, 0.7f);
        }
    }
    m.health_seen = true;
    m.last_health = health;
    if (!swimming || !(health > 0.0f)) {
        m.swim_loop.reset();
        return;
    }
    if (m.swim_loop || !m.output) return;
    // A missing swim sound is silent and tried again next frame.
    Result<DecodedSound> sound = read_level_sound(pack, "sound/character/zurod/swimloop.wav");
    if (!sound) return;
    std::optional<Voice> voice = m.open_voice(0.0f);
    if (!voice) return;
    voice->append(std::make_unique<Pcm>(sound->samples, sound->sample_rate, std::make_shared<ChannelGains>(), true));
    m.swim_loop = std::move(voice);
}

}  // namespace orr::audio
