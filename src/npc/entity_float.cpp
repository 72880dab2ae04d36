#include "npc/entity_float.hpp"

#include <cmath>

#include "bsp/entity_values.hpp"

namespace orr {

float entity_float_or(const MapEntity& entity, std::string_view key, float fallback) {
    auto found = entity.find(key);
    if (found == entity.end()) return fallback;
    auto value = parse_entity_float(found->second);
    return value && std::isfinite(*value) ? *value : fallback;
}

}  // namespace orr
