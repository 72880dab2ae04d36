// Whole-file reads and crash-safe replacement, and the check that keeps
// names from outside (map names, slots) to one plain file name.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace orr {

// Not empty, not "." or "..", and no "/", "\\" or NUL: the name stays inside
// whatever folder it is joined to.
bool is_plain_file_name(std::string_view name);

// The whole file as bytes; any failure (missing, a folder, unreadable) is an
// error with the system's reason.
Result<std::string> read_whole_file(const std::filesystem::path& path);

// Writes `bytes` to a temporary file beside `path` and renames it over `path`,
// so that a crash or a full disk mid-write leaves the old file whole.
Result<void> replace_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace orr
