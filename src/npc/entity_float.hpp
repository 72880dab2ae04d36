#pragma once

#include <string_view>

#include "bsp/entity_text.hpp"

namespace orr {

// The key's value as a 32-bit float when present, parsing and finite, else the default.
float entity_float_or(const MapEntity& entity, std::string_view key, float fallback);

}  // namespace orr
