// Runs the orrimond executable as a child process and collects its exit
// status and both output streams. A run can also be given a full or closed
// stream, an address-space limit and a time limit.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace orr::test {

struct ProgramRun {
    int status = -1;  // exit status, or -1 when it did not exit normally
    int signal = 0;   // the signal that ended it, if one did
    bool timed_out = false;
    std::string out;
    std::string err;
};

// Where a child's standard output or error goes.
enum class Stream { Captured, Full, Closed };

struct RunSetup {
    std::vector<std::string> env;  // "NAME=value", added to this process's environment
    Stream out = Stream::Captured;
    Stream err = Stream::Captured;
    std::uint64_t address_space_bytes = 0;  // 0: no limit
    std::chrono::seconds time_limit{0};     // 0: wait as long as it takes
};

inline std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// `cwd` is the child's working folder.
inline ProgramRun run_program(const std::string& program, const std::vector<std::string>& args,
                              const std::filesystem::path& cwd, const RunSetup& setup) {
    static int counter = 0;
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("orr-run-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    const std::string out_path = base.string() + ".out";
    const std::string err_path = base.string() + ".err";

    // Everything the child needs is prepared before the fork.
    std::vector<std::string> argv_text{program};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
    env_text.insert(env_text.end(), setup.env.begin(), setup.env.end());
    std::vector<char*> envp;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);

    auto target = [](Stream s, const std::string& captured) {
        if (s == Stream::Closed) return -1;
        return ::open(s == Stream::Full ? "/dev/full" : captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    };
    const int out_fd = target(setup.out, out_path);
    const int err_fd = target(setup.err, err_path);

    ProgramRun run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls from here on.
        if (::chdir(cwd.c_str()) != 0) ::_exit(127);
        for (auto [fd, to] : {std::pair{1, out_fd}, std::pair{2, err_fd}}) {
            if (to < 0) ::close(fd);
            else ::dup2(to, fd);
        }
        if (setup.address_space_bytes != 0) {
            const rlimit limit{setup.address_space_bytes, setup.address_space_bytes};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    if (out_fd >= 0) ::close(out_fd);
    if (err_fd >= 0) ::close(err_fd);
    if (pid > 0) {
        const auto deadline = std::chrono::steady_clock::now() + setup.time_limit;
        int wstatus = 0;
        for (;;) {
            const pid_t done = ::waitpid(pid, &wstatus, setup.time_limit.count() > 0 ? WNOHANG : 0);
            if (done == pid) break;
            if (done < 0) return run;
            if (std::chrono::steady_clock::now() >= deadline) {
                run.timed_out = true;
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &wstatus, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!run.timed_out && WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
        if (WIFSIGNALED(wstatus)) run.signal = WTERMSIG(wstatus);
    }
    run.out = slurp(out_path);
    run.err = slurp(err_path);
    std::filesystem::remove(out_path);
    std::filesystem::remove(err_path);
    return run;
}

inline ProgramRun run_program(const std::string& program, const std::vector<std::string>& args,
                              const std::filesystem::path& cwd, const std::vector<std::string>& env = {}) {
    RunSetup setup;
    setup.env = env;
    return run_program(program, args, cwd, setup);
}

}  // namespace orr::test
