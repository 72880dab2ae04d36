#include "audio/cues.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "audio/world/helpers.hpp"
#include "audio/world/level_sounds.hpp"
#include "collision/box_trace.hpp"
#include "core/error_format.hpp"
#include "core/std_output.hpp"
#include "core/text.hpp"

namespace orr::audio {
namespace {

constexpr float NEAR_UNOCCLUDED = 24.0f;
constexpr float OPEN_CUTOFF = 18000.0f;
constexpr float UNDERWATER_CUTOFF = 650.0f;

float cue_volume_factor(std::string_view path) {
    for (const CueVolumeScale& s : CUE_VOLUME_SCALES) {
        if (s.path == path) return s.factor;
    }
    return 1.0f;
}

// Under water every placed sound is muffled alike; elsewhere by its occlusion.
void set_filter(acoustics::FilterParams& filter, const SoundManager& m, float occlusion) {
    if (m.underwater) {
        filter.set(UNDERWATER_CUTOFF, m.echo_level * 0.04f);
    } else {
        filter.set(OPEN_CUTOFF - 16500.0f * occlusion, m.echo_level * 0.16f);
    }
}

void follow_occlusion(const SoundManager& m, const CollisionWorld& world, Vec3 listener,
                      const std::optional<Vec3>& position, float& occlusion,
                      acoustics::FilterParams& filter, float blend) {
    float target = 0.0f;
    if (position) {
        const float d = length3(*position - listener);
        if (d >= NEAR_UNOCCLUDED) target = occlusion_trace(world, listener, *position, d);
    }
    occlusion += (target - occlusion) * blend;
    set_filter(filter, m, occlusion);
}

void occlusion_pass(SoundManager& m, const CollisionWorld& world, Vec3 listener, float frame_time) {
    m.occlusion_timer -= frame_time;
    if (m.occlusion_timer <= 0.0f) {
        m.occlusion_timer = 0.1f;
        m.echo_level = estimate_enclosure(world, listener);
        for (SpeakerVoice& v : m.speaker_voices) {
            const float d = length3(v.speaker.origin - listener);
            float target = 0.0f;
            if (4.0f * v.speaker.min_dist > d && d >= NEAR_UNOCCLUDED) {
                target = occlusion_trace(world, listener, v.speaker.origin, d);
            }
            v.occlusion += (target - v.occlusion) * 0.6f;
        }
    }
    for (SpeakerVoice& v : m.speaker_voices) set_filter(*v.filter, m, v.occlusion);
    const float blend = 1.0f - std::exp(-12.0f * frame_time);
    for (WorldSound& w : m.world_sounds) follow_occlusion(m, world, listener, w.position, w.occlusion, *w.filter, blend);
    if (m.exclusive_voice) {
        WorldSound& w = *m.exclusive_voice;
        follow_occlusion(m, world, listener, w.position, w.occlusion, *w.filter, blend);
    }
    for (auto& [key, loop] : m.sound_loops) {
        follow_occlusion(m, world, listener, loop.position, loop.occlusion, *loop.filter, blend);
    }
}

}  // namespace

const std::array<CueVolumeScale, 8> CUE_VOLUME_SCALES = {{
    {"sound/weapon/staff/liftoff.wav", 0.5f},
    {"sound/weapon/staff/explode1.wav", 0.5f},
    {"sound/weapon/staff/charge_off.wav", 0.6f},
    {"sound/weapon/blunderbuss/bb_fire.wav", 0.3f},
    {"sound/weapon/jackbomb/jackbomb_pop.wav", 0.2f},
    {"sound/weapon/jackbomb/jackbomb_toss.wav", 0.3f},
    {"sound/weapon/jackbomb/jackbomb_music.wav", 0.1f},
    {"sound/weapon/jackbomb/jackbomb_explode.wav", 0.8f},
}};

void queue_sound_cue(SoundManager& m, std::string_view path, std::optional<Vec3> position, float volume) {
    const float factor = cue_volume_factor(path);
    if (!m.output || path.empty() || m.pending_cues.size() >= MAX_PENDING_CUES) return;
    std::string slashed(path);
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    m.pending_cues.push_back(SoundCue{unicode_lower(slashed), position, volume * factor});
}

void queue_sound_events(SoundManager& m, const SoundRequests& requests) {
    for (const auto& [path, position] : requests.placed) queue_sound_cue(m, path, position, 1.0f);
    for (const std::string& path : requests.unplaced) queue_sound_cue(m, path, std::nullopt, 1.0f);
    for (const auto& [path, position] : requests.fixed) queue_sound_cue(m, path, position, 1.0f);
}

float occlusion_trace(const CollisionWorld& world, Vec3 listener, Vec3 sound, float distance) {
    const Vec3 end = sound - (sound - listener) * (16.0f / distance);
    const Trace t = trace_box(world, listener, end, Vec3(0.0f));
    return (t.start_solid || t.fraction < 0.99f) ? 1.0f : 0.0f;
}

bool start_world_sound(SoundManager& m, const DecodedSound& sound, const SoundCue& cue) {
    if (!m.output) return false;
    const std::optional<std::uint8_t> voice_class = cue.position ? std::nullopt : classify_zurod_voice(cue.path);
    if (!voice_class) {
        if (m.world_sounds.size() >= MAX_WORLD_SOUNDS) m.world_sounds.erase(m.world_sounds.begin());
    } else {
        if (m.exclusive_busy > 0.0f && m.exclusive_class != NO_VOICE_CLASS && *voice_class <= m.exclusive_class) {
            return false;
        }
        m.exclusive_class = *voice_class;
        const float seconds = static_cast<float>(sound.size()) / static_cast<float>(sound.sample_rate);
        m.exclusive_busy = std::max(seconds + 0.2f, 1.2f);
        m.exclusive_voice.reset();
    }
    std::optional<Voice> voice = m.open_voice(0.0f);
    if (!voice) return false;
    auto gains = std::make_shared<ChannelGains>();
    auto filter = std::make_shared<acoustics::FilterParams>();
    filter->set(m.underwater ? UNDERWATER_CUTOFF : OPEN_CUTOFF, m.echo_level * (m.underwater ? 0.04f : 0.16f));
    voice->append(acoustics::make_acoustic_filter(std::make_unique<Pcm>(sound.samples, sound.sample_rate, gains, false),
                                                  filter));
    WorldSound w{cue.position, std::move(*voice), std::move(gains), std::move(filter), cue.volume, 0.0f};
    if (voice_class) {
        m.exclusive_voice = std::move(w);
    } else {
        m.world_sounds.push_back(std::move(w));
    }
    return true;
}

void play_queued_sounds(SoundManager& m, AssetPack& pack, const CollisionWorld& world, Vec3 listener,
                        bool underwater, float frame_time) {
    if (!m.output) {
        m.pending_cues.clear();
        return;
    }
    m.underwater = underwater;
    std::vector<SoundCue> cues = std::move(m.pending_cues);
    m.pending_cues.clear();
    for (const SoundCue& cue : cues) {
        if (auto found = m.level_sounds.find(cue.path); found != m.level_sounds.end()) {
            if (start_world_sound(m, found->second, cue)) ++m.cues_played;
            continue;
        }
        if (m.failed_cues.contains(cue.path)) continue;
        Result<DecodedSound> sound = read_level_sound(pack, cue.path);
        if (!sound) {
            report_line(StdStream::Err, fmt::format("Requested audio unavailable: {}: {:#}\n", cue.path, sound.error()));
            m.failed_cues.insert(cue.path);
            m.audio_status = fmt::format("{} requested sounds unavailable", m.failed_cues.size());
            continue;
        }
        // Beyond the catalogue's limit a sound is decoded for every play
        // rather than evicting anything.
        if (m.level_sound_samples + sound->size() > LEVEL_SOUND_SAMPLE_LIMIT) {
            if (start_world_sound(m, *sound, cue)) ++m.cues_played;
            continue;
        }
        m.level_sound_samples += sound->size();
        const DecodedSound& kept = m.level_sounds.emplace(cue.path, std::move(*sound)).first->second;
        if (start_world_sound(m, kept, cue)) ++m.cues_played;
    }
    occlusion_pass(m, world, listener, frame_time);
}

}  // namespace orr::audio
