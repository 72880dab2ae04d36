// A map's entities: brace blocks of key and value strings in the entities
// lump, cut by the common tokenizer.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"

namespace orr {

// Keys and values exactly as tokenized; keys unique, in ascending byte order.
using MapEntity = std::map<std::string, std::string, std::less<>>;

Result<std::vector<MapEntity>> parse_entity_text(std::string_view text);

// The value of a key, or nothing when absent.
inline std::optional<std::string_view> entity_value(const MapEntity& entity, std::string_view key) {
    auto found = entity.find(key);
    if (found == entity.end()) return std::nullopt;
    return std::string_view(found->second);
}

// Whether "model" names one of the map's inline models ("*" and a number).
inline bool names_inline_model(const MapEntity& entity) {
    auto model = entity_value(entity, "model");
    return model && model->starts_with('*');
}

}  // namespace orr
