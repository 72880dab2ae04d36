// A map's entities: brace blocks of key and value strings in the entities
// lump, cut by the common tokenizer.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"

namespace orr {

// Keys and values exactly as tokenized; keys unique, in ascending byte order.
using MapEntity = std::map<std::string, std::string, std::less<>>;

Result<std::vector<MapEntity>> parse_entity_text(std::string_view text);

}  // namespace orr
