// The scan of the command line: one left-to-right pass that fills the launch
// options record.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/error.hpp"
#include "level/level_registry.hpp"
#include "viewer/launch_options.hpp"

namespace orr {

// `-h` or `--help` was given: the usage text has been printed.
struct HelpShown {};
using ScanOutcome = std::variant<LaunchOptions, HelpShown>;

Result<LoadSlot> parse_load_slot(std::string_view text);

// Unsigned decimal numbers with an optional leading "+", refused with the
// standard number reader's three messages.
Result<std::uint64_t> parse_u64(std::string_view text);
Result<std::uint16_t> parse_u16(std::string_view text);

// Scans `args` (the program path already left out) into `options`, which holds
// the defaults and the settled folders. Level check options are looked up in
// `modules`. `--profile` also sets the settings folder variable of this
// process. The usage text goes to `usage_out`.
Result<ScanOutcome> scan_options(std::span<const std::string> args, LaunchOptions options,
                                 std::span<const LevelModule> modules, std::FILE* usage_out = stdout);

}  // namespace orr
