#include "core/file_io.hpp"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

namespace orr {

namespace {

Error system_error(const std::string& what, int code) {
    return Error(std::generic_category().message(code)).context(what);
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool is_plain_file_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

Result<std::string> read_whole_file(const std::filesystem::path& path) {
    // Plain C streams: the C++ stream buffers throw on some read errors.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return system_error("Cannot open " + path.string(), errno);
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.append(buffer, got);
        if (got < sizeof buffer) break;
    }
    if (std::ferror(file.get())) return system_error("Cannot read " + path.string(), errno);
    return bytes;
}

Result<void> replace_file(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(temporary.c_str(), "wb"));
        if (!file) return system_error("Cannot create " + temporary.string(), errno);
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                             std::fflush(file.get()) == 0;
        const int code = errno;
        if (!written || std::fclose(file.release()) != 0) {
            std::remove(temporary.c_str());
            return system_error("Cannot write " + temporary.string(), written ? errno : code);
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
