// Emitter blocks of model definitions and the bursts of animation spawn
// events, read into emitter declarations. Malformed lines and declarations
// are dropped silently; parsing always completes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "particles/particle_system.hpp"

namespace orr {

inline constexpr std::size_t MAX_EMITTER_DECLARATIONS = 16;
inline constexpr std::uint32_t MAX_BURST_COUNT = 512;

// A finite decimal of magnitude below 100000, with optional sign, fraction
// and exponent.
std::optional<float> parse_emitter_number(std::string_view token);

// In text order, at most 16.
std::vector<EmitterDeclaration> parse_emitter_blocks(std::string_view text);
// The spawn events of one animation (of every line without one), as bursts
// named "burst0", "burst1", ...
std::vector<EmitterDeclaration> parse_spawn_events(std::string_view text, const std::optional<std::string>& animation,
                                                   float frame_time);

}  // namespace orr
