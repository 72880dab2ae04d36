#include "coop/probe_options.hpp"

namespace orr {

std::optional<Result<void>> run_coop_probe_options(std::vector<std::string> args) {
    if (args.empty() || (args.front() != PROBE_HOST_OPTION && args.front() != PROBE_JOIN_OPTION)) {
        return std::nullopt;
    }
    // Claimed, so no game option may be read from this list; the test itself
    // comes with the co-op transport.
    return Result<void>(Error("The co-op connectivity self-test is not built yet"));
}

}  // namespace orr
