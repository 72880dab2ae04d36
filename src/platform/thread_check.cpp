#include <cstdio>
#include <exception>

#include "platform/shell.hpp"

namespace orr::platform {

void ThreadCheck::check(const char* what) const {
    if (std::this_thread::get_id() != owner_) {
        std::fprintf(stderr, "shell call %s from a thread other than the shell's\n", what);
        std::fflush(stderr);
        std::terminate();
    }
}

}  // namespace orr::platform
