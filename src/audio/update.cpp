#include "audio/update.hpp"

#include "audio/music.hpp"

#include <algorithm>
#include <cmath>

namespace orr::audio {
namespace {

constexpr float SPEAKER_LEVEL = 0.5f;
constexpr float WORLD_SOUND_LEVEL = 0.7f;
constexpr float SWIM_LOOP_LEVEL = 0.24f;
constexpr float OCCLUSION_LOSS = 0.7f;
constexpr float FULL_LEVEL_REACH = 384.0f;
constexpr float FADE_REACH = 1152.0f;
constexpr float CENTRED_GAIN = 0.70710677f;

float clamp_between(float v, float low, float high) { return std::min(std::max(v, low), high); }

void update_speakers(SoundManager& m, const SoundFrame& f, float dt, float audible) {
    if (m.speaker_voices.empty()) return;
    const float step = std::min(dt, std::max(f.game_step, 0.0f));
    const float s = std::sin(f.yaw);
    const float c = std::cos(f.yaw);
    for (SpeakerVoice& v : m.speaker_voices) {
        const StereoGains g = place_in_stereo(f.listener, s, c, v.speaker.origin);
        v.gains->set(g.left, g.right);
        const float falloff = speaker_falloff(g.distance, v.speaker.min_dist);
        v.voice.set_volume((1.0f - OCCLUSION_LOSS * v.occlusion) *
                           (m.effects_volume * audible * v.speaker.volume * falloff) * SPEAKER_LEVEL);
        if (f.paused) {
            v.voice.set_paused(true);
            continue;
        }
        v.voice.set_paused(false);
        if (!v.speaker.random) continue;
        v.countdown -= step;
        if (v.countdown > 0.0f) continue;
        const float u1 = next_speaker_random(m.speaker_rng);
        const float u2 = next_speaker_random(m.speaker_rng);
        v.countdown = v.speaker.min_delay + (v.speaker.max_delay - v.speaker.min_delay) * u1;
        if (v.speaker.chance > u2 && falloff > 0.001f && v.voice.empty()) {
            auto pcm = std::make_unique<Pcm>(v.sound.samples, v.sound.sample_rate, v.gains, false);
            v.voice.append(acoustics::make_acoustic_filter(std::move(pcm), v.filter));
        }
    }
}

// A world sound or a loop: placed and faded by distance, or centred.
void place_sound(const std::optional<Vec3>& position, Voice& voice, ChannelGains& gains, float volume,
                 float occlusion, const SoundManager& m, const SoundFrame& f, float audible) {
    float attenuation = 1.0f;
    if (position) {
        const StereoGains g = place_in_stereo(f.listener, std::sin(f.yaw), std::cos(f.yaw), *position);
        gains.set(g.left, g.right);
        attenuation = clamp_between(1.0f - (g.distance - FULL_LEVEL_REACH) / FADE_REACH, 0.0f, 1.0f);
    } else {
        gains.set(CENTRED_GAIN, CENTRED_GAIN);
    }
    voice.set_volume((1.0f - OCCLUSION_LOSS * occlusion) * (attenuation * m.effects_volume * audible * volume) *
                     WORLD_SOUND_LEVEL);
    voice.set_paused(f.paused);
}

}  // namespace

StereoGains place_in_stereo(Vec3 listener, float s, float c, Vec3 origin) {
    const Vec3 d = origin - listener;
    const float distance = length3(d);
    float pan = 0.0f;
    if (distance > 0.001f) pan = clamp_between((d.x * s - d.y * c) / distance, -1.0f, 1.0f);
    return {std::sqrt((1.0f - pan) * 0.5f), std::sqrt((1.0f + pan) * 0.5f), distance};
}

float speaker_falloff(float distance, float min_dist) {
    return clamp_between(1.0f - (distance - min_dist) / (3.0f * min_dist), 0.0f, 1.0f);
}

void update_sound_manager(SoundManager& m, const SoundFrame& f) {
    const float dt = f.paused ? 0.0f : clamp_between(f.frame_time, 0.0f, 0.25f);
    const float audible = m.muted ? 0.0f : 1.0f;
    m.music_elapsed += dt;
    m.exclusive_busy = std::max(m.exclusive_busy - dt, 0.0f);
    const float duck = (m.dialogue_voice && !m.dialogue_voice->empty()) ? 0.4f : 1.0f;
    if (m.music) {
        const MusicTrack& t = m.music->track;
        const float fade_in = t.fadetime > 0.0f ? std::min(m.music_elapsed / t.fadetime, 1.0f) : 1.0f;
        m.music->voice.set_paused(f.paused);
        m.music->voice.set_volume(duck * m.music_volume * audible * t.volume * fade_in);
    }
    for (FadingMusic& fading : m.fading_music) {
        fading.elapsed += dt;
        fading.voice.set_paused(f.paused);
        fading.voice.set_volume(m.music_volume * audible * fading.start_volume *
                                std::max(1.0f - fading.elapsed / fading.fadetime, 0.0f) * duck);
    }
    prune_fading_music(m.fading_music);
    if (m.swim_loop) {
        m.swim_loop->set_volume(m.effects_volume * audible * SWIM_LOOP_LEVEL);
        m.swim_loop->set_paused(f.paused);
    }
    if (m.dialogue_voice) {
        m.dialogue_voice->set_volume(m.effects_volume * audible);
        m.dialogue_voice->set_paused(f.paused || f.dialogue_paused);
    }
    update_speakers(m, f, dt, audible);
    std::erase_if(m.world_sounds, [](const WorldSound& w) { return w.voice.empty(); });
    if (m.exclusive_voice && m.exclusive_voice->voice.empty()) m.exclusive_voice.reset();
    for (WorldSound& w : m.world_sounds) place_sound(w.position, w.voice, *w.gains, w.volume, w.occlusion, m, f, audible);
    if (m.exclusive_voice) {
        WorldSound& w = *m.exclusive_voice;
        place_sound(w.position, w.voice, *w.gains, w.volume, w.occlusion, m, f, audible);
    }
    for (auto& [key, loop] : m.sound_loops) {
        place_sound(loop.position, loop.voice, *loop.gains, loop.volume, loop.occlusion, m, f, audible);
    }
}

}  // namespace orr::audio
