// The usage text of -h and --help.
#pragma once

#include <span>
#include <string>

#include "level/level_registry.hpp"

namespace orr {

// Feature paragraphs, one line per level check command of `modules`, then the
// campaign paragraphs and the closing summary.
std::string usage_text(std::span<const LevelModule> modules);

}  // namespace orr
