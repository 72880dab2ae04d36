#include "core/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include <fmt/format.h>

namespace orr {

namespace {

Error system_error(const std::string& what, int code) {
    return Error(std::generic_category().message(code)).context(what);
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

}  // namespace

bool is_plain_file_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

Result<int> open_regular_file(const std::filesystem::path& path) {
    // Non-blocking, or opening a FIFO would wait for a writer forever.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) return system_error("Cannot open " + path.string(), errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return system_error("Cannot read " + path.string(), errno);
    if (S_ISDIR(st.st_mode)) return system_error("Cannot read " + path.string(), EISDIR);
    if (!S_ISREG(st.st_mode)) return Error("not a regular file").context("Cannot read " + path.string());
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return system_error("Cannot read " + path.string(), errno);
    return fd.release();
}

Result<std::string> read_file_bounded(const std::filesystem::path& path, std::uint64_t max_bytes) {
    Descriptor fd(TRY(open_regular_file(path)));
    auto too_large = [&] {
        return Error(fmt::format("larger than {} bytes", max_bytes)).context("Cannot read " + path.string());
    };
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return system_error("Cannot read " + path.string(), errno);
    if (static_cast<std::uint64_t>(st.st_size) > max_bytes) return too_large();
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    // The size can change while reading: the cap holds on what was read.
    for (;;) {
        const ::ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return system_error("Cannot read " + path.string(), errno);
        }
        if (got == 0) break;
        if (bytes.size() + static_cast<std::uint64_t>(got) > max_bytes) return too_large();
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

namespace {

std::filesystem::path temporary_of(const std::filesystem::path& path) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    return temporary;
}

}  // namespace

Result<void> check_replaceable(const std::filesystem::path& path) {
    const std::string what = "Cannot write " + path.string();
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return system_error(what, EISDIR);
    // Up to the nearest folder that exists; the ones below it are created
    // only when the file is written.
    std::filesystem::path folder = path.parent_path();
    bool parent = true;
    for (;;) {
        const std::filesystem::path probe = folder.empty() ? std::filesystem::path(".") : folder;
        const auto type = std::filesystem::status(probe, ec).type();
        if (type == std::filesystem::file_type::directory) break;
        if (type != std::filesystem::file_type::not_found) {
            return Error(probe.string() + " is not a folder").context(what);
        }
        if (folder.empty() || folder == folder.root_path()) break;
        folder = folder.parent_path();
        parent = false;
    }
    if (!parent) {
        const std::filesystem::path probe = folder.empty() ? std::filesystem::path(".") : folder;
        if (::access(probe.c_str(), W_OK | X_OK) != 0) return system_error(what, errno);
        return ok();
    }
    const std::filesystem::path temporary = temporary_of(path);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        // A temporary left by an earlier run is replaced by the write.
        if (errno == EEXIST) return ok();
        return system_error(what, errno);
    }
    ::close(fd);
    ::unlink(temporary.c_str());
    return ok();
}

Result<void> replace_file(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path temporary = temporary_of(path);
    // The temporary is an implementation detail: errors name the file asked for.
    {
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(temporary.c_str(), "wb"));
        if (!file) return system_error("Cannot write " + path.string(), errno);
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                             std::fflush(file.get()) == 0;
        const int code = errno;
        if (!written || std::fclose(file.release()) != 0) {
            const int reported = written ? errno : code;
            std::remove(temporary.c_str());
            return system_error("Cannot write " + path.string(), reported);
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::remove(temporary.c_str());
        return Error(ec.message()).context("Cannot replace " + path.string());
    }
    return ok();
}

}  // namespace orr
