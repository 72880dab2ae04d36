// Bounded whole-file reads and crash-safe replacement, and the check that
// keeps names from outside (map names, slots) to one plain file name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/error.hpp"

namespace orr {

// Not empty, not "." or "..", and no "/", "\\" or NUL: the name stays inside
// whatever folder it is joined to.
bool is_plain_file_name(std::string_view name);

// Opens a regular file for reading and returns its descriptor, which the
// caller closes. FIFOs, devices and folders are refused without waiting for a
// writer; every error names the file.
Result<int> open_regular_file(const std::filesystem::path& path);

// The whole file as bytes, at most `max_bytes` of them. Anything but a
// regular file, a larger file, or a failure to open or read is an error that
// names the file.
Result<std::string> read_file_bounded(const std::filesystem::path& path, std::uint64_t max_bytes);

// Writes `bytes` to a temporary file beside `path` and renames it over `path`,
// so that a crash or a full disk mid-write leaves the old file whole. Errors
// name `path`, the file the caller asked for.
Result<void> replace_file(const std::filesystem::path& path, std::string_view bytes);

// Checks, before any work is spent, that replace_file could write `path`: the
// nearest existing folder on its way is a folder that takes new entries (the
// parent itself is tried with the temporary file, created and removed).
// Creates no folder; errors name `path`.
Result<void> check_replaceable(const std::filesystem::path& path);

}  // namespace orr
