// Lip-sync tracks: a voice's mouth opening, 20 samples a second, in the
// ".lip" text file beside the voice.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/error.hpp"

namespace orr {

struct AssetPack;

inline constexpr std::size_t MAX_LIP_BYTES = 1'000'000;
inline constexpr float MAX_LIP_SECONDS = 600.0f;
inline constexpr std::uint32_t MAX_LIP_SAMPLES = 12'002;

// Empty (duration 0, no samples) when the voice has no track.
struct LipTrack {
    float duration = 0.0f;
    std::vector<std::uint8_t> samples;  // 0 closed .. 255 open
    bool operator==(const LipTrack&) const = default;
};

Result<LipTrack> parse_lip(std::string_view bytes);

// The track of "<sound without its .wav endings>.lip"; empty when the pack
// has no such file.
Result<LipTrack> load_lip_for_sound(AssetPack& pack, std::string_view sound);

}  // namespace orr
