// The connectivity self-test's claim on the command line: it runs instead of
// everything else when the first argument names it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"

namespace orr {

inline constexpr std::string_view PROBE_HOST_OPTION = "--coop-probe-host";
inline constexpr std::string_view PROBE_JOIN_OPTION = "--coop-probe-join";

// Nothing when the list is not the self-test's (no effect then); otherwise
// the self-test's own result.
std::optional<Result<void>> run_coop_probe_options(std::vector<std::string> args);

}  // namespace orr
