#include "viewer/session_sound.hpp"

#include "audio/player_sounds.hpp"
#include "audio/world/helpers.hpp"
#include "coop/sound_timelines.hpp"
#include "viewer/overlay.hpp"
#include "viewer/viewer_state.hpp"

namespace orr {
namespace {

constexpr std::string_view PICKUP_SOUND = "sound/item/essence/small/mtespu.wav";
constexpr std::uint8_t PAIN_VOICE = 0;

std::string_view music_mood_track(interaction::MusicMood mood) {
    switch (mood) {
    case interaction::MusicMood::Action: return "action";
    case interaction::MusicMood::Suspense: return "suspense";
    case interaction::MusicMood::Normal: break;
    }
    return "normal";
}

float character_event_volume(const CharacterEvent& event) {
    if (event.event) {
        if (const auto* sound = std::get_if<event_command::Sound>(&event.event->command)) return sound->volume;
    }
    return 1.0f;
}

}  // namespace

PlayerStepSounds player_step_sounds(const Player& before, const Player& after) {
    PlayerStepSounds step;
    step.moved = length3(after.feet - before.feet);
    step.on_ground = after.grounded;
    step.jumped = after.jumps != before.jumps;
    step.landed = after.landings != before.landings;
    step.previous_level = before.immersion.level;
    step.level = after.immersion.level;
    return step;
}

bool out_of_breath(const Player& body) {
    return body.immersion.level == 3 && body.breath.submerged >= air_supply_seconds(body.breath.shell);
}

std::optional<std::string_view> power_up_cue(const Stats& stats, std::optional<std::uint8_t> running_power) {
    if (stats.powers.rage > 0.0f && running_power != 0) return "sound/item/ragebox/ragebox_power.wav";
    if (stats.powers.tea > 0.0f && running_power != 1) return "sound/item/tea/powerup.wav";
    if (stats.invisible > 0.0f && running_power != 2) return "sound/item/orrimond/powerup.wav";
    return std::nullopt;
}

audio::WorldSoundIntake world_sound_intake(const interaction::World& world, std::vector<audio::LoopRequest>& loops) {
    audio::WorldSoundIntake intake;
    intake.timelines = coop::collect_sound_timelines(world, loops);
    for (const interaction::ControllerEntry& entry : world.controllers) {
        if (std::optional<interaction::MusicMood> mood = entry.controller->music_mood()) {
            intake.music_track = std::string(music_mood_track(*mood));
            break;
        }
    }
    return intake;
}

void queue_character_events(audio::SoundManager& manager, const std::vector<CharacterEvent>& events) {
    for (const CharacterEvent& event : events) {
        if (event.text.empty() || audio::classify_zurod_voice(event.text) == PAIN_VOICE) continue;
        audio::queue_sound_cue(manager, event.text, std::nullopt, character_event_volume(event));
    }
}

void queue_game_update_sounds(audio::SoundManager& manager, const GameUpdateSounds& sounds) {
    audio::queue_sound_events(manager, sounds.outcome);
    for (const auto& [path, at] : sounds.hits) audio::queue_sound_cue(manager, path, at, 1.0f);
    for (std::size_t i = 0; i < sounds.pickups; ++i) audio::queue_sound_cue(manager, PICKUP_SOUND, std::nullopt, 1.0f);
}

void hand_over_player_sounds(ViewerState& s) {
    if (std::optional<std::string_view> cue = power_up_cue(s.stats, s.running_power)) {
        audio::queue_sound_cue(s.sound, *cue, std::nullopt, 1.0f);
    }
    // The sounds her movement asked for (choking under water).
    for (const std::string& path : s.character_sounds) audio::queue_sound_cue(s.sound, path, std::nullopt, 1.0f);
    s.character_sounds.clear();
    // No cue events of her own yet: the world's machinery alone asks for loops.
    std::vector<audio::LoopRequest> loops;
    if (s.session_world) {
        audio::WorldSoundIntake intake = world_sound_intake(s.session_world->interaction, loops);
        audio::play_journal_sounds(s.sound, s.pack, intake, std::move(loops), true);
    } else {
        audio::play_journal_sounds(s.sound, s.pack, audio::WorldSoundIntake{}, std::move(loops), true);
    }
    queue_character_events(s.sound, s.character_events);
    s.character_events.clear();
    const PlayerStepSounds& step = s.player_step;
    audio::update_footsteps(s.sound, step.moved, step.on_ground, step.jumped, step.landed);
    audio::play_water_transition(s.sound, step.previous_level, step.level);
    s.player_step = PlayerStepSounds{};
    const bool head_under = s.player.immersion.level == 3;
    audio::update_player_sounds(s.sound, s.pack, s.stats.sanity, s.player.swimming, head_under,
                                out_of_breath(s.player));
}

}  // namespace orr
