#include <exception>
#include <string>

#include "core/std_output.hpp"
#include "platform/shell.hpp"

namespace orr::platform {

void ThreadCheck::check(const char* what) const {
    if (std::this_thread::get_id() != owner_) {
        // The process aborts next; a lost line changes nothing.
        static_cast<void>(write_err(std::string("shell call ") + what + " from a thread other than the shell's\n"));
        std::terminate();
    }
}

}  // namespace orr::platform
