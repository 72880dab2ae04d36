#include "level/level_registry.hpp"

namespace orr {

// No level module has been written yet.
const std::span<const LevelModule> LEVEL_MODULES{};

const CheckCommand* find_level_check(std::span<const LevelModule> modules, std::string_view argument) {
    for (const LevelModule& module : modules) {
        for (const CheckCommand& check : module.checks) {
            if (check.option == argument) return &check;
        }
    }
    return nullptr;
}

}  // namespace orr
