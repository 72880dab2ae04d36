#include "audio/world/level_sounds.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "animation_events/animation_events.hpp"
#include "audio/music.hpp"
#include "audio/world/speakers.hpp"
#include "core/error_format.hpp"
#include "core/std_output.hpp"

namespace orr::audio {

const std::array<std::string_view, 22> PLAYER_EFFECT_PATHS = {
    "sound/character/zurod/footstep1.wav",      "sound/character/zurod/footstep2.wav",
    "sound/character/zurod/jump.wav",           "sound/character/zurod/small_land.wav",
    "sound/character/zurod/weapon_switch.wav",  "sound/weapon/knife/knife_swing1.wav",
    "sound/weapon/knife/knife_swing2.wav",      "sound/weapon/knife/knife_swing3.wav",
    "sound/weapon/knife/knife_throw.wav",       "sound/weapon/knife/knife_hit_world1.wav",
    "sound/weapon/cards/cards_toss1.wav",       "sound/weapon/cards/cards_hit_world1.wav",
    "sound/weapon/mallet/mallet_swing1.wav",    "sound/weapon/mallet/mallet_swing2.wav",
    "sound/weapon/mallet/mallet_ball_swing.wav", "sound/weapon/jackbomb/jackbomb_toss.wav",
    "sound/weapon/mallet/mallet_hit_world1.wav", "sound/weapon/mallet/mallet_ball_bounce.wav",
    "sound/character/zurod/splash1.wav",        "sound/character/zurod/leavewater.wav",
    "sound/character/zurod/swim1.wav",          "sound/character/zurod/swim2.wav",
};

const std::array<std::string_view, 32> PLAYER_SOUND_CLIPS = {
    "idle_base_01",     "walk_nowep",      "run_nowep",           "jump_small_takeoff",   "jump_air_03",
    "jump_small_land",  "ready",           "walk_smallwep",       "run_smallwep",         "walk_bigwep",
    "run_bigwep",       "swim_frog",       "swim_tred_wep",       "ledge_climb_32",       "ledge_climb_48",
    "ledge_climb_64",   "death_faint",     "death_falling_01",    "death_drown",          "rope_hang",
    "sit_minecart",     "sit_airship",     "rope_climb_up_right", "rope_climb_down_left", "ready_bw",
    "swim_tred",        "ledge_hang",      "ledge_shim_left",     "ledge_shim_right",     "ledge_pullup",
    "rope_climb_up_left", "rope_climb_down_right",
};

namespace {

constexpr std::string_view PRELOAD_1[] = {
    "sound/character/cardguard/club/death_3a.wav", "sound/character/cardguard/club/death_3b.wav",
    "sound/character/cardguard/club/death_3c.wav", "sound/world/machine/mine_lift1.wav",
    "sound/world/machine/mine_lift2.wav", "sound/world/machine/mine_lift3.wav", "sound/ambience/special/splash_1.wav",
    "sound/ambience/special/lift_1.wav", "sound/world/mover/bookcase_fall_1.wav",
    "sound/world/mover/bookcase_fall_2.wav", "sound/world/mover/roll_1.wav", "sound/world/mover/roll_2.wav",
    "sound/weapon/cards/cards_loop1.wav", "sound/weapon/mallet/mallet_ball_loop.wav",
    "sound/ambience/special/roomsplit.wav", "sound/weapon/mallet/mallet_hit_flesh1.wav",
    "sound/weapon/mallet/mallet_ball_flesh1.wav", "sound/weapon/cards/cards_hit_flesh1.wav",
    "sound/character/zurod/pain1.wav", "sound/character/zurod/pain_strong1.wav",
    "sound/character/zurod/pain_water1.wav", "sound/character/zurod/submerge.wav",
    "sound/character/zurod/gasp1.wav", "sound/character/zurod/swimloop.wav",
    "sound/character/duchess/attack_1.wav", "sound/character/duchess/attack_2.wav",
    "sound/character/duchess/attack_3.wav", "sound/character/duchess/attack_4.wav",
    "sound/character/duchess/pain1.wav", "sound/character/duchess/death.wav",
    "sound/character/duchess/pig_explode.wav", "sound/character/duchess/sneeze1.wav",
    "sound/character/duchess/sneeze2.wav", "sound/character/duchess/sneeze3.wav",
    "sound/character/duchess/sneeze4.wav", "sound/character/duchess/deathfall1.wav",
    "sound/character/duchess/deathfall2.wav",
};
constexpr std::string_view PRELOAD_2[] = {
    "sound/character/zurod/drink.wav", "sound/world/machine/globe_open.wav",
    "sound/ambience/special/observatory_lift.wav", "sound/world/door/door wood open 01.wav",
    "sound/weapon/jackbomb/jackbomb_music.wav", "sound/weapon/jackbomb/jackbomb_pop.wav",
    "sound/weapon/jackbomb/jackbomb_breath.wav", "sound/weapon/jackbomb/jackbomb_explode.wav",
    "sound/item/ragebox/ragebox_power.wav", "sound/item/ragebox/ragebox_pickup.wav", "sound/item/tea/powerup.wav",
    "sound/item/glass/powerup.wav", "sound/item/watch/use_watch.wav", "sound/item/essence/small/mtespu.wav",
    "sound/character/zurod/choke1.wav", "sound/character/cheshire_cat/appear.wav",
    "sound/character/cheshire_cat/disappear.wav", "sound/world/machine/lever1.wav", "sound/world/mover/bleacher.wav",
    "sound/character/boojum/attack.wav", "sound/character/boojum/pain01.wav", "sound/character/boojum/death.wav",
    "sound/character/cardguard/club/alert1.wav", "sound/character/cardguard/club/attack1.wav",
    "sound/character/cardguard/club/pain1.wav", "sound/character/cardguard/club/death1.wav",
    "sound/character/cardguard/diamond/alert1.wav", "sound/character/cardguard/diamond/stand_attack.wav",
    "sound/character/cardguard/diamond/pain1.wav", "sound/character/cardguard/diamond/death1.wav",
    "sound/character/cardguard/diamond/prj_hit_flesh1.wav", "sound/ambience/special/slow scrape.wav",
    "sound/character/gnome/elder/vanish.wav", "sound/character/gnome/elder/mixing.wav",
    "sound/ambience/special/lollipop_grow.wav", "sound/world/machine/condenser.wav",
    "sound/ambience/special/door_flip.wav", "sound/item/pickup.wav", "sound/weapon/knife/knife_hit_flesh1.wav",
    "sound/world/door/door wood open 02.wav",
};
constexpr std::string_view PRELOAD_3[] = {
    "sound/weapon/dice/dice_toss.wav", "sound/weapon/dice/dice_rift_open.wav",
    "sound/weapon/dice/dice_rift_close.wav", "sound/weapon/shared/small_drop.wav",
    "sound/character/demon/lesser/dmnlsr_attkfist.wav", "sound/character/demon/lesser/dmnlsr_attkltng.wav",
    "sound/character/demon/normal/dmnnrm_attk1.wav", "sound/character/demon/normal/dmnnrm_attk3.wav",
    "sound/character/demon/king/king_melee1.wav", "sound/character/demon/king/king_attack2.wav",
    "sound/character/demon/king/king_breath1.wav", "sound/character/demon/king/king_death.wav",
    "sound/character/demon/king/king_death2.wav", "sound/character/demon/king/king_fly.wav",
    "sound/character/demon/king/king_idle1.wav", "sound/character/demon/king/king_melee2.wav",
    "sound/character/demon/king/king_pain1.wav", "sound/character/demon/king/king_pain2.wav",
    "sound/character/demon/king/king_pain3.wav", "sound/character/demon/king/king_runattack.wav",
    "sound/character/demon/king/king_runattack_start.wav", "sound/character/demon/king/step1.wav",
    "sound/character/demon/king/step2.wav", "sound/character/demon/lesser/dmnlsr_death2.wav",
    "sound/character/demon/lesser/dmnlsr_pain1.wav", "sound/character/demon/lesser/dmnlsr_pain2.wav",
    "sound/character/demon/lesser/dmnlsr_pain3.wav", "sound/character/demon/normal/dmnnrm_attk2.wav",
    "sound/character/demon/normal/dmnnrm_death1.wav", "sound/character/demon/normal/dmnnrm_idle1.wav",
    "sound/character/demon/normal/dmnnrm_idle2.wav", "sound/character/demon/normal/dmnnrm_idle3.wav",
    "sound/character/demon/normal/dmnnrm_pain1.wav", "sound/character/demon/normal/dmnnrm_pain2.wav",
    "sound/character/demon/normal/dmnnrm_pain3.wav", "sound/character/demon/normal/dmnnrm_shield.wav",
};
constexpr std::string_view PRELOAD_4[] = {
    "sound/ambience/special/door_machine_tone3.wav",
    "sound/ambience/special/door_machine_tone4.wav",
    "sound/ambience/special/door_machine_tone5.wav",
};
constexpr std::string_view PRELOAD_5[] = {
    "sound/character/ladybug/attack_bomb.wav", "sound/character/ladybug/pain_center.wav",
    "sound/character/ladybug/death_hit.wav",   "sound/character/ladybug/death_air.wav",
    "sound/character/ladybug/death_land.wav",  "sound/character/ladybug/acorn_explode.wav",
};

}  // namespace

const std::array<std::span<const std::string_view>, 5> LEVEL_PRELOAD_PATHS = {
    PRELOAD_1, PRELOAD_2, PRELOAD_3, PRELOAD_4, PRELOAD_5,
};

namespace {

void reset_level_state(SoundManager& m) {
    stop_dialogue_voice(m);
    fade_out_music(m);
    m.sound_journal.clear();
    m.pending_cues.clear();
    m.failed_cues.clear();
    m.level_sound_samples = 0;
    m.health_seen = false;
    m.last_health = 0.0f;
    m.exclusive_voice.reset();
    m.exclusive_class = NO_VOICE_CLASS;
    m.swim_loop.reset();
    m.sound_loops.clear();
    m.echo_level = 0.0f;
    m.occlusion_timer = 0.0f;
    m.speaker_voices.clear();
    m.world_sounds.clear();
    m.player_effects.assign(PLAYER_EFFECTS_BEFORE_A_MAP, std::nullopt);
    m.level_sounds.clear();
    m.step_distance = 0.0f;
    m.music_elapsed = 0.0f;
}

void open_speaker_voices(SoundManager& m, const std::vector<Speaker>& speakers) {
    for (const Speaker& speaker : speakers) {
        const auto found = m.level_sounds.find(speaker.sound);
        if (found == m.level_sounds.end()) continue;
        std::optional<Voice> voice = m.open_voice(0.0f);
        if (!voice) return;
        SpeakerVoice sv{speaker, std::move(*voice), found->second, std::make_shared<ChannelGains>(),
                        std::make_shared<acoustics::FilterParams>(), 0.0f, 0.0f};
        if (!speaker.random) {
            auto pcm = std::make_unique<Pcm>(sv.sound.samples, sv.sound.sample_rate, sv.gains, true);
            sv.voice.append(acoustics::make_acoustic_filter(std::move(pcm), sv.filter));
        }
        sv.countdown = speaker.min_delay + next_speaker_random(m.speaker_rng) * (speaker.max_delay - speaker.min_delay);
        m.speaker_voices.push_back(std::move(sv));
    }
}

}  // namespace

Result<DecodedSound> read_level_sound(AssetPack& pack, std::string_view path) {
    std::vector<std::uint8_t> bytes = TRY(read_asset_bytes(pack, path));
    return decode_level_sound(std::make_shared<const std::string>(bytes.begin(), bytes.end()));
}

void load_level_sounds(SoundManager& m, AssetPack& pack, const LevelSoundRequest& request) {
    reset_level_state(m);
    if (!m.output) return;
    auto level_error = [&](const Error& e) {
        report_line(StdStream::Err, fmt::format("Audio level error in {}: {:#}\n", request.map_name, e));
        m.audio_status = "Some level audio could not be loaded";
    };
    Result<MapSoundFiles> files = parse_map_sound_files(pack, request.map_name, request.entities);
    if (!files) return level_error(files.error());
    m.music_script = std::move(files->music);
    if (Result<void> music = play_scene_music(m, pack, "normal"); !music) return level_error(music.error());
    Result<AnimationEvents> events = read_animation_event_file(pack, PLAYER_MODEL_FILE);
    if (!events) return level_error(events.error());

    std::vector<std::string> candidates;
    for (const Speaker& s : files->speakers) candidates.push_back(s.sound);
    candidates.insert(candidates.end(), PLAYER_EFFECT_PATHS.begin(), PLAYER_EFFECT_PATHS.end());
    for (const auto& [clip, list] : *events) {
        if (std::find(request.player_clips.begin(), request.player_clips.end(), clip) == request.player_clips.end()) {
            continue;
        }
        for (const AnimationEvent& e : list) {
            if (const auto* sound = std::get_if<event_command::Sound>(&e.command)) candidates.push_back(sound->name);
        }
    }
    for (std::span<const std::string_view> list : LEVEL_PRELOAD_PATHS) candidates.insert(candidates.end(), list.begin(), list.end());
    for (const MapEntity& entity : request.entities) {
        if (auto it = entity.find("sound_move"); it != entity.end()) candidates.push_back(it->second);
    }

    std::size_t failures = 0;
    std::uint64_t total = 0;
    for (const std::string& path : candidates) {
        if (m.level_sounds.contains(path)) continue;
        Result<DecodedSound> sound = read_level_sound(pack, path);
        if (sound && total + sound->size() > LEVEL_SOUND_SAMPLE_LIMIT) sound = Error("Level audio cache limit reached");
        if (!sound) {
            ++failures;
            report_line(StdStream::Err, fmt::format("Sound unavailable: {}: {:#}\n", path, sound.error()));
            continue;
        }
        total += sound->size();
        m.level_sounds.emplace(path, std::move(*sound));
    }
    m.level_sound_samples = total;
    open_speaker_voices(m, files->speakers);
    m.player_effects.clear();
    std::size_t slots = 0;
    for (std::string_view path : PLAYER_EFFECT_PATHS) {
        const auto found = m.level_sounds.find(path);
        m.player_effects.push_back(found == m.level_sounds.end() ? std::nullopt : std::optional(found->second));
        if (found != m.level_sounds.end()) ++slots;
    }
    m.audio_status = failures == 0 ? std::string(STATUS_READY) : fmt::format("{} sound files unavailable", failures);
    report_line(StdStream::Out, fmt::format("Audio {}: {} ambient emitters, {} player effects, {} unavailable files\n",
                                            request.map_name, m.speaker_voices.size(), slots, failures));
}

}  // namespace orr::audio
