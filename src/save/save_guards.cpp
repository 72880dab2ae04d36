#include "save/save_guards.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <vector>

#include <fmt/format.h>

namespace orr::save {

namespace {

Error os_error(int code) { return Error(std::generic_category().message(code)); }

#ifdef ORR_SAVE_FAULT_SEAM
int g_fault_call = -1;
WriteStep g_fault_step = WriteStep::PartialWrite;
bool g_fault_here = false;

void start_write_call() {
    g_fault_here = g_fault_call == 0;
    if (g_fault_call >= 0) --g_fault_call;
}
void seam(WriteStep step) {
    if (g_fault_here && g_fault_step == step) ::_exit(FAULT_EXIT_STATUS);
}
#else
void start_write_call() {}
#endif

Result<void> write_all(int fd, std::string_view bytes) {
    std::size_t done = 0;
#ifdef ORR_SAVE_FAULT_SEAM
    if (g_fault_here && g_fault_step == WriteStep::PartialWrite) {
        const std::size_t half = bytes.size() / 2;
        while (done < half) {
            const ::ssize_t n = ::write(fd, bytes.data() + done, half - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::fsync(fd);
        seam(WriteStep::PartialWrite);
    }
#endif
    while (done < bytes.size()) {
        const ::ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return os_error(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    return ok();
}

// A folder's entry (the rename) reaches the disk only when the folder itself
// is flushed.
void flush_folder(const std::filesystem::path& folder) {
    const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

#ifdef ORR_SAVE_FAULT_SEAM
void arm_write_fault(int call, WriteStep step) {
    g_fault_call = call;
    g_fault_step = step;
}
#endif

std::filesystem::path temporary_save_path(const std::filesystem::path& target, long pid) {
    std::filesystem::path temporary = target;
    temporary.replace_extension(fmt::format(".json.{}.tmp", pid));
    return temporary;
}

Result<void> write_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
    start_write_call();
    const std::filesystem::path temporary = temporary_save_path(target, static_cast<long>(::getpid()));
    // No link is followed at the temporary's name: it could point anywhere.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return os_error(code);
    }
    auto fail = [&](int code) -> Result<void> {
        ::unlink(temporary.c_str());
        return os_error(code);
    };
    if (Result<void> written = write_all(fd, bytes); !written) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return written;
    }
#ifdef ORR_SAVE_FAULT_SEAM
    seam(WriteStep::BeforeFlush);
#endif
    if (::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        return fail(code);
    }
    if (::close(fd) != 0) return fail(errno);
#ifdef ORR_SAVE_FAULT_SEAM
    seam(WriteStep::BeforeRename);
#endif
    if (::rename(temporary.c_str(), target.c_str()) != 0) return fail(errno);
#ifdef ORR_SAVE_FAULT_SEAM
    seam(WriteStep::AfterRename);
#endif
    flush_folder(target.parent_path());
    return ok();
}

Result<std::string> read_save_file_limited(const std::filesystem::path& path) {
    const std::string unreadable = "No readable save at " + path.string();
    // Non-blocking, so that a FIFO put in a slot's place cannot hang the game.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return os_error(errno).context(unreadable);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return os_error(errno);
    if (S_ISDIR(st.st_mode)) return os_error(EISDIR).context(unreadable);
    if (!S_ISREG(st.st_mode)) return Error("not a regular file").context(unreadable);
    if (static_cast<std::uint64_t>(st.st_size) > MAX_SAVE_BYTES) return Error("Save file is too large");
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(MAX_SAVE_BYTES) + 1);
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ::ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return os_error(errno);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > MAX_SAVE_BYTES) return Error("Save file is too large");
    bytes.resize(got);
    return bytes;
}

Result<void> validate_save_values(const json::Value& value) {
    // Pending values, the next to visit on top.
    std::vector<const json::Value*> pending{&value};
    while (!pending.empty()) {
        const json::Value& v = *pending.back();
        pending.pop_back();
        if (const auto n = json::number_of(v)) {
            double d = 0.0;
            switch (n->kind) {
                case json::Number::Kind::U64: d = static_cast<double>(n->u); break;
                case json::Number::Kind::I64: d = static_cast<double>(n->i); break;
                case json::Number::Kind::F64: d = n->f; break;
            }
            if (!std::isfinite(d) || std::fabs(d) > MAX_SAVE_NUMBER) return Error("Invalid save number");
        } else if (const std::string* s = v.as_string()) {
            if (s->size() > MAX_SAVE_STRING) return Error("Invalid save string");
        } else if (const json::Array* a = v.as_array()) {
            if (a->size() > MAX_SAVE_ARRAY) return Error("Invalid save array");
            for (auto it = a->rbegin(); it != a->rend(); ++it) pending.push_back(&*it);
        } else if (const json::Object* o = v.as_object()) {
            for (auto it = o->members().rbegin(); it != o->members().rend(); ++it) pending.push_back(&it->second);
        }
    }
    return ok();
}

}  // namespace orr::save
