#include "preferences/settings_folder.hpp"

#include <cstdlib>
#include <string>

namespace orr {

std::filesystem::path resolve_settings_dir(const std::filesystem::path& relative) {
    // Read on every call: --profile changes it for the rest of the process.
    const char* value = std::getenv(std::string(SETTINGS_DIR_ENV).c_str());
    const std::filesystem::path base =
        value ? std::filesystem::path(value) : std::filesystem::path(DEFAULT_SETTINGS_DIR);
    return base / relative;
}

}  // namespace orr
