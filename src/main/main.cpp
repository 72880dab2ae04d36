#include <cstdio>
#include <cstdlib>

#include <fmt/core.h>

#include "core/error.hpp"
#include "core/error_format.hpp"

namespace {

constexpr const char* BANNER = "Orrimond 0.33.0-preview.1 / developer console";

orr::Result<void> run_main() {
    fmt::print("{}\n", BANNER);
    return orr::ok();
}

}  // namespace

int main() {
    // Line-buffered so PASS lines and failure lines interleave in order.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    orr::Result<void> result = run_main();
    if (!result) {
        fmt::print(stderr, "Orrimond: {:#}\n", result.error());
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(1);
    }
    return 0;
}
