// The text forms shared by the speaker file and the music script: lines,
// tokens and numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bsp/entity_text.hpp"
#include "core/error.hpp"

namespace orr::audio {

inline constexpr std::string_view NON_FINITE_AUDIO_VALUE = "Non-finite audio value";

// Lines at line feeds, a carriage return before the feed dropped.
std::vector<std::string_view> split_audio_lines(std::string_view text);

// White-space separated tokens; "..." quotes (the quotes are dropped), "//"
// outside quotes starts a comment, trailing NULs are ignored.
Result<std::vector<std::string>> tokenize_audio_line(std::string_view line);

// A finite float: a text that is no number is "invalid float literal", a
// number that is not finite "Non-finite audio value".
Result<float> parse_audio_float(std::string_view text);
// The key's finite value, or the default when the key is absent.
Result<float> read_audio_float(const MapEntity& values, std::string_view key, float fallback);
Result<std::vector<float>> parse_audio_floats(std::string_view text);
// An unsigned 32-bit decimal number, a leading "+" allowed.
Result<std::uint32_t> parse_audio_u32(std::string_view text);

}  // namespace orr::audio
