#include "core/std_output.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <system_error>

namespace orr {

namespace {

constexpr std::string_view OUT_NAME = "standard output";
constexpr std::string_view ERR_NAME = "standard error";

std::mutex failure_mutex;
std::optional<Error> first_failure;

void remember(const Error& error) {
    std::lock_guard lock(failure_mutex);
    if (!first_failure) first_failure = error;
}

}  // namespace

Result<void> write_stream(std::FILE* stream, std::string_view name, std::string_view text) {
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    const bool flushed = std::fflush(stream) == 0;
    if (written && flushed && !std::ferror(stream)) return ok();
    const int code = errno != 0 ? errno : EIO;
    // Later writes start afresh: a stream that recovers is used again.
    std::clearerr(stream);
    return Error(std::generic_category().message(code)).context("Cannot write to " + std::string(name));
}

Result<void> write_std(StdStream stream, std::string_view text) {
    Result<void> written = stream == StdStream::Out ? write_stream(stdout, OUT_NAME, text)
                                                    : write_stream(stderr, ERR_NAME, text);
    if (!written) remember(written.error());
    return written;
}

void report_line(StdStream stream, std::string_view text) {
    // Remembered by write_std; output_failure() carries it to the exit status.
    static_cast<void>(write_std(stream, text));
}

std::optional<Error> output_failure() {
    std::lock_guard lock(failure_mutex);
    return first_failure;
}

void guard_standard_streams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // Opened in descriptor order, so the lowest free number is this one.
        const int stand_in = ::open("/dev/null", O_RDONLY);
        if (stand_in >= 0 && stand_in != fd) {
            ::dup2(stand_in, fd);
            ::close(stand_in);
        }
    }
}

}  // namespace orr
