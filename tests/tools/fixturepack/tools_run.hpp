// Runs a system tool on files the test wrote itself; the status and output.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace orr::fixturepack::test {

struct RunResult {
    int status = -1;
    std::string output;
};

inline RunResult run_tool(const std::string& command) {
    RunResult r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    r.status = pclose(p);
    return r;
}

// A fresh folder per test under the test temp folder; the process id keeps
// tests that ctest runs in parallel (and both build trees) apart.
inline std::filesystem::path scratch(const std::string& name) {
    auto dir = std::filesystem::path(testing::TempDir()) /
               ("fixturepack-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace orr::fixturepack::test
