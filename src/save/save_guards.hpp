// The three guards of every persisted game state: a crash-safe file
// replacement, a size-capped read of a save-sized file, and the limits on the
// numbers, strings and arrays of a saved JSON value.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/error.hpp"
#include "core/json/value.hpp"

namespace orr::save {

inline constexpr std::uint64_t MAX_SAVE_BYTES = 8'388'608;
inline constexpr double MAX_SAVE_NUMBER = 1'000'000'000'000.0;
inline constexpr std::size_t MAX_SAVE_STRING = 1024;
inline constexpr std::size_t MAX_SAVE_ARRAY = 10'000;

// "<path minus its extension>.json.<pid>.tmp" beside the target.
std::filesystem::path temporary_save_path(const std::filesystem::path& target, long pid);

// Writes the bytes to the temporary file (never following a link there),
// flushes and closes it, renames it over the target and flushes the folder.
// On failure the temporary is removed and the target is as it was.
Result<void> write_file_atomically(const std::filesystem::path& target, std::string_view bytes);

// The file's bytes; more than MAX_SAVE_BYTES is "Save file is too large",
// checked on the file's size and again on the bytes read.
Result<std::string> read_save_file_limited(const std::filesystem::path& path);

// Walks the whole tree without recursion; the first failure in walk order
// (array elements in order, object values in key order) is returned.
Result<void> validate_save_values(const json::Value& value);

#ifdef ORR_SAVE_FAULT_SEAM
// Test builds only: ends the process (status FAULT_EXIT_STATUS) at `step` of
// the `call`-th write_file_atomically from now (0 = the next one).
enum class WriteStep : std::uint8_t { PartialWrite, BeforeFlush, BeforeRename, AfterRename };
inline constexpr int FAULT_EXIT_STATUS = 86;
void arm_write_fault(int call, WriteStep step);
#endif

}  // namespace orr::save
