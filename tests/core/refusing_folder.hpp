// A folder that takes no new file even from the superuser (the tests may run
// as root, where permission bits do not bind), and the reason the system
// gives for it.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace orr::test {

inline constexpr const char* REFUSING_FOLDER = "/sys";

// "Permission denied", or "Read-only file system" where /sys is mounted
// read-only.
inline std::string refusing_folder_reason() {
    const std::string probe = std::string(REFUSING_FOLDER) + "/orr-probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return std::generic_category().message(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return "a file was created in /sys";
}

}  // namespace orr::test
