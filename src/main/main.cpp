#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/error.hpp"
#include "core/error_format.hpp"
#include "core/std_output.hpp"
#include "main/run_main.hpp"

int main(int argc, char** argv) {
    orr::guard_standard_streams();
    // Line-buffered so PASS lines and failure lines interleave in order.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    orr::Result<void> result = orr::run_main(std::move(args));
    // A run whose output was lost did not succeed, even if it finished.
    if (result) {
        if (auto lost = orr::output_failure()) result = std::move(*lost);
    }
    if (!result) {
        // Nothing more can be said when standard error is the broken stream.
        static_cast<void>(orr::write_err(fmt::format("Orrimond: {:#}\n", result.error())));
        std::_Exit(1);
    }
    return 0;
}
