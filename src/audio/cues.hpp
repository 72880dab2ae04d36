// One-shot sounds: cues queued by any part of the game and played once per
// frame as world sounds, the player's one voice line at a time, and the
// occlusion and room echo measured against the map.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/asset_pack.hpp"
#include "audio/sound_manager.hpp"
#include "collision/collision_world.hpp"

namespace orr::audio {

// Compared with the path as given, before it is normalised: a path written
// with capitals or backslashes plays at the full volume.
struct CueVolumeScale {
    std::string_view path;
    float factor;
};
extern const std::array<CueVolumeScale, 8> CUE_VOLUME_SCALES;

// The sounds a game step asks for.
struct SoundRequests {
    std::vector<std::pair<std::string, Vec3>> placed;
    std::vector<std::string> unplaced;
    std::vector<std::pair<std::string_view, Vec3>> fixed;
};

void queue_sound_cue(SoundManager& manager, std::string_view path, std::optional<Vec3> position, float volume);
void queue_sound_events(SoundManager& manager, const SoundRequests& requests);

// Plays every queued cue, then sets the occlusion and the filters of every
// placed sound from traces through the collision world.
void play_queued_sounds(SoundManager& manager, AssetPack& pack, const CollisionWorld& world, Vec3 listener,
                        bool underwater, float frame_time);

bool start_world_sound(SoundManager& manager, const DecodedSound& sound, const SoundCue& cue);

// 1 when solid lies between the listener and a sound `distance` units away.
float occlusion_trace(const CollisionWorld& world, Vec3 listener, Vec3 sound, float distance);

}  // namespace orr::audio
