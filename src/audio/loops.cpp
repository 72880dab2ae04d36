#include "audio/loops.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "audio/cues.hpp"
#include "audio/music.hpp"
#include "audio/world/level_sounds.hpp"
#include "core/error_format.hpp"
#include "core/float.hpp"
#include "core/std_output.hpp"

namespace orr::audio {
namespace {

constexpr std::string_view FALL_DEATH = "sound/character/zurod/death_fall.wav";

bool requested(const std::vector<LoopRequest>& loops, std::uint64_t key, std::string_view path) {
    return std::any_of(loops.begin(), loops.end(),
                       [&](const LoopRequest& r) { return r.key == key && r.path == path; });
}

}  // namespace

std::uint64_t loop_start_sample(const DecodedSound& sound, const std::optional<float>& progress) {
    if (!progress) return 0;
    const auto frame = saturating_cast<std::uint64_t>(static_cast<float>(sound.sample_rate) * std::max(*progress, 0.0f));
    const std::uint64_t length = 2 * std::max<std::uint64_t>(sound.size(), 1);
    return (frame % length) * 2 % length;
}

float loop_volume(std::string_view path, std::uint64_t key) {
    if (path == "sound/weapon/staff/beam_loop.wav") return 0.8f;
    if (path == "sound/weapon/blunderbuss/bb_loop.wav") return 0.5f;
    if (path == "sound/weapon/jackbomb/jackbomb_breath.wav") return 0.5f;
    return key >= 1000 ? 0.6f : 0.28f;
}

void update_sound_loops(SoundManager& m, AssetPack& pack, std::vector<LoopRequest> loops) {
    std::erase_if(m.sound_loops, [&](const auto& entry) { return !requested(loops, entry.first, entry.second.path); });
    if (!m.output) return;
    const std::size_t used = std::min(loops.size(), MAX_LOOPS_PER_FRAME);
    for (std::size_t i = 0; i < used; ++i) {
        LoopRequest& r = loops[i];
        float volume = loop_volume(r.path, r.key);
        if (auto found = m.sound_loops.find(r.key); found != m.sound_loops.end()) {
            SoundLoop& loop = found->second;
            // The same running time twice: the owner has stopped.
            if (r.progress && loop.progress && *loop.progress == *r.progress) volume = 0.0f;
            loop.volume = volume;
            loop.progress = r.progress;
            loop.position = r.position;
            continue;
        }
        DecodedSound sound;
        if (auto cached = m.level_sounds.find(r.path); cached != m.level_sounds.end()) {
            sound = cached->second;
        } else {
            Result<DecodedSound> read = read_level_sound(pack, r.path);
            if (!read) continue;  // silent; asked again next frame
            sound = std::move(*read);
        }
        std::optional<Voice> voice = m.open_voice(0.0f);
        if (!voice) return;
        auto gains = std::make_shared<ChannelGains>();
        auto filter = std::make_shared<acoustics::FilterParams>();
        voice->append(acoustics::make_acoustic_filter(
            std::make_unique<Pcm>(sound.samples, sound.sample_rate, gains, true, loop_start_sample(sound, r.progress)), filter));
        m.sound_loops.emplace(r.key, SoundLoop{r.position, std::move(*voice), std::move(gains), std::move(filter), volume,
                                               0.0f, std::move(r.path), r.progress});
    }
}

void play_journal_sounds(SoundManager& m, AssetPack& pack, const WorldSoundIntake& intake,
                         std::vector<LoopRequest> loops, bool play_events) {
    if (intake.music_track) {
        if (Result<void> music = play_scene_music(m, pack, *intake.music_track); !music) {
            report_line(StdStream::Err, fmt::format("Scene music unavailable: {:#}\n", music.error()));
        }
    }
    const std::vector<SoundEvent> events = take_new_sound_events(m.sound_journal, intake.timelines);
    if (play_events) {
        for (const SoundEvent& e : events) {
            const std::optional<Vec3> at = e.path == FALL_DEATH ? std::nullopt : std::optional<Vec3>(e.position);
            queue_sound_cue(m, e.path, at, 1.0f);
        }
    }
    update_sound_loops(m, pack, std::move(loops));
}

}  // namespace orr::audio
