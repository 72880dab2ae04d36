#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "core/error.hpp"
#include "core/error_format.hpp"
#include "main/run_main.hpp"

int main(int argc, char** argv) {
    // Line-buffered so PASS lines and failure lines interleave in order.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    orr::Result<void> result = orr::run_main(std::move(args));
    if (!result) {
        fmt::print(stderr, "Orrimond: {:#}\n", result.error());
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(1);
    }
    return 0;
}
