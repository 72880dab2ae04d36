// A table of runs of the executable in a hostile environment: each case
// prepares its working folder, runs with a bounded address space and time,
// and must end by itself with the expected status and messages.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "run_program.hpp"

namespace orr::test {

struct HostileCase {
    const char* what;
    std::function<void(const std::filesystem::path& cwd)> prepare;
    std::vector<std::string> args;
    Stream out = Stream::Captured;
    Stream err = Stream::Captured;
    int status = 0;
    std::string expected_err;                 // exact, when standard error is captured
    std::optional<std::string> expected_out = "";  // exact, when given and standard output is captured
    std::string written_png;  // a capture the run must have written, relative to its folder
    std::string not_made;     // a path the run must not have created, relative to its folder
};

// `setup` gives the environment and the limits; each case sets the streams.
inline void run_hostile_cases(const std::vector<HostileCase>& cases, const std::filesystem::path& cwd,
                              RunSetup setup) {
    for (const HostileCase& c : cases) {
        std::filesystem::remove_all(cwd);
        std::filesystem::create_directories(cwd);
        if (c.prepare) c.prepare(cwd);
        setup.out = c.out;
        setup.err = c.err;
        const ProgramRun r = run_program(ORRIMOND_EXE, c.args, cwd, setup);
        EXPECT_FALSE(r.timed_out) << c.what;
        EXPECT_EQ(r.signal, 0) << c.what;
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
        if (c.err == Stream::Captured) {
            EXPECT_EQ(r.err, c.expected_err) << c.what;
        }
        if (c.out == Stream::Captured && c.expected_out) {
            EXPECT_EQ(r.out, *c.expected_out) << c.what;
        }
        if (!c.not_made.empty()) {
            EXPECT_FALSE(std::filesystem::exists(cwd / c.not_made)) << c.what;
        }
        if (!c.written_png.empty()) {
            EXPECT_EQ(slurp(cwd / c.written_png).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << c.what;
        }
    }
    std::filesystem::remove_all(cwd);
}

}  // namespace orr::test
