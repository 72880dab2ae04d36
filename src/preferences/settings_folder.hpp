// The settings folder: preferences, audio settings, co-op files and the check
// modes' files live in it.
#pragma once

#include <filesystem>
#include <string_view>

namespace orr {

inline constexpr std::string_view SETTINGS_DIR_ENV = "ORRIMOND_SETTINGS_DIR";
inline constexpr std::string_view DEFAULT_SETTINGS_DIR = "private";

// `relative` inside the settings folder: the folder named by
// ORRIMOND_SETTINGS_DIR when it is set (empty: the working folder), else
// "private". An absolute `relative` stands alone. Never fails.
std::filesystem::path resolve_settings_dir(const std::filesystem::path& relative);

}  // namespace orr
