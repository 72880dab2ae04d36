// The whole run of the program between the process entry and its exit status.
#pragma once

#include <string>
#include <vector>

#include "core/error.hpp"

namespace orr {

// `args` are the process arguments after the program path. Success ends the
// process with status 0; an error is printed by the entry.
Result<void> run_main(std::vector<std::string> args);

}  // namespace orr
