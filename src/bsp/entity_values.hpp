// The number syntax of entity values: single numbers and three-number vectors.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "bsp/entity_text.hpp"
#include "core/math.hpp"

namespace orr {

// Degrees to radians as the map's angles use it (32-bit).
inline constexpr float DEGREES_TO_RADIANS = 0.017453292f;

// An optional sign, digits with an optional "." and fraction (at least one
// digit), an optional exponent; or inf, infinity, nan in any letter case. The
// nearest 32-bit float; overflow gives an infinity. May be non-finite.
std::optional<float> parse_entity_float(std::string_view text);

// Exactly three finite numbers separated by Unicode white space.
std::optional<Vec3> parse_entity_vector(std::string_view value);

// The key's value as a 32-bit float when present, parsing and finite, else the default.
float entity_float_or(const MapEntity& entity, std::string_view key, float fallback);

// "*7" and "*+7" give 7; anything else, or a number at or past the count, none.
std::optional<std::uint64_t> inline_model_number(std::string_view value, std::uint64_t model_count);

}  // namespace orr
