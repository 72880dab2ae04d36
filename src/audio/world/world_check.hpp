// Pieces of the audio world check that need no hub area: the name of a sound
// file, the lift's loops, and the test that the scenes' recordings are real.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "assets/asset_pack.hpp"
#include "audio/loops.hpp"
#include "audio/world/timeline.hpp"

namespace orr::audio {

inline constexpr std::uint64_t SCHOOL_LIFT_LOOP_KEY = 1001;

// The last component after "/", or the whole path.
std::string_view sound_file_name(std::string_view path);

std::vector<LoopRequest> keep_lift_loops(std::span<const LoopRequest> loops);

// Every event's file must be a WAV with a complete frame and a sample that is
// not zero.
Result<void> check_recordings(AssetPack& pack, std::span<const SoundEvent> events);

}  // namespace orr::audio
