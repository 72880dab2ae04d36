// Entity text: brace blocks of quoted key/value pairs, in the order given.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/error.hpp"

namespace orr::fixturepack {

struct EntityDef {
    std::vector<std::pair<std::string, std::string>> keys;  // written in this order
};

// Refuses a key or value the text cannot carry back unchanged: a lone brace
// (read back as a brace), a trailing backslash (it would escape the closing
// quote), invalid UTF-8; and a repeated key in one entity.
Result<void> check_entity(const EntityDef& entity);

// One "\"key\" \"value\"" line per pair; a double quote in text is written \".
Result<std::string> entity_text(const std::vector<EntityDef>& entities);

}  // namespace orr::fixturepack
