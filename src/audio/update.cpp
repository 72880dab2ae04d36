#include "audio/update.hpp"

#include "audio/music.hpp"

#include <algorithm>
#include <cmath>

namespace orr::audio {
namespace {

constexpr float SPEAKER_LEVEL = 0.5f;
constexpr float OCCLUSION_LOSS = 0.7f;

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
    if (m.dialogue_voice) {
        m.dialogue_voice->set_volume(m.effects_volume * audible);
        m.dialogue_voice->set_paused(f.paused || f.dialogue_paused);
    }
    update_speakers(m, f, dt, audible);
}

}  // namespace orr::audio
