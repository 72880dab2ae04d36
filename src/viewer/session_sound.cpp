#include "viewer/session_sound.hpp"

#include "audio/loops.hpp"
#include "audio/player_sounds.hpp"
#include "viewer/viewer_state.hpp"

namespace orr {
namespace {

constexpr std::string_view PICKUP_SOUND = "sound/item/essence/small/mtespu.wav";

}  // namespace

std::optional<std::string_view> power_up_cue(const Stats& stats, std::optional<std::uint8_t> running_power) {
    if (stats.powers.rage > 0.0f && running_power != 0) return "sound/item/ragebox/ragebox_power.wav";
    if (stats.powers.tea > 0.0f && running_power != 1) return "sound/item/tea/powerup.wav";
    if (stats.invisible > 0.0f && running_power != 2) return "sound/item/orrimond/powerup.wav";
    return std::nullopt;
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
    // The player update's sounds, its placed sounds, cue events and sound
    // events join here once the walking player character is built; until
    // then the journal runs on an empty intake and the voice sees no water.
    audio::play_journal_sounds(s.sound, s.pack, audio::WorldSoundIntake{}, {}, true);
    audio::update_player_sounds(s.sound, s.pack, s.stats.sanity, false, false, false);
}

}  // namespace orr
