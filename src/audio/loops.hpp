// Keyed loops, requested by their owners every frame, and the frame's intake
// of the world's sound requests: the music the level asks for, the new events
// of the sound timelines and the loops.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "assets/asset_pack.hpp"
#include "audio/sound_manager.hpp"
#include "audio/world/timeline.hpp"

namespace orr::audio {

struct LoopRequest {
    // The owner's running time in seconds.
    std::optional<float> progress;
    std::string path;
    std::uint64_t key = 0;
    Vec3 position = Vec3(0.0f);
};

inline constexpr std::size_t MAX_LOOPS_PER_FRAME = 32;

float loop_volume(std::string_view path, std::uint64_t key);
// The output sample a new loop starts at: the phase its owner has reached.
std::uint64_t loop_start_sample(const DecodedSound& sound, const std::optional<float>& progress);

// What the world offers the sound intake this frame: the sound timelines of
// its areas and level controllers, and the first controller's music track.
// The game gathers them (the engine does not know the world's parts).
struct WorldSoundIntake {
    std::vector<SoundTimeline> timelines;
    std::optional<std::string> music_track;
};

void play_journal_sounds(SoundManager& manager, AssetPack& pack, const WorldSoundIntake& intake,
                         std::vector<LoopRequest> loops, bool play_events);

void update_sound_loops(SoundManager& manager, AssetPack& pack, std::vector<LoopRequest> loops);

}  // namespace orr::audio
