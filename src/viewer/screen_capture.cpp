#include "viewer/screen_capture.hpp"

#include <array>
#include <filesystem>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "core/file_io.hpp"
#include "core/std_output.hpp"
#include "core/text.hpp"
#include "platform/png.hpp"

namespace orr {

namespace {

constexpr std::array<std::pair<std::string_view, CaptureFormat>, 1> CAPTURE_ENCODERS{{{".png", CaptureFormat::Png}}};

// A path from the command line or a map name may not climb out of where it
// points or smuggle a NUL into the file system call.
Result<void> check_capture_path(std::string_view path) {
    if (path.empty()) return Error("Empty capture path");
    if (path.find('\0') != std::string_view::npos) return Error("Capture path contains a NUL byte");
    for (const auto& part : std::filesystem::path(std::string(path)))
        if (part == "..") return Error(fmt::format("Capture path leaves its folder: {}", path));
    return ok();
}

}  // namespace

Result<void> check_capture_target(std::string_view path) {
    TRY(check_capture_path(path));
    TRY(capture_format_of(path));
    return check_replaceable(std::filesystem::path(std::string(path)));
}

Result<CaptureFormat> capture_format_of(std::string_view path) {
    const std::string extension = std::filesystem::path(std::string(path)).extension().string();
    for (const auto& [name, format] : CAPTURE_ENCODERS)
        if (ascii_iequals(extension, name)) return format;
    if (extension.empty()) return Error(fmt::format("No image format for a path without an extension: {}", path));
    return Error(fmt::format("No image encoder for the extension {}: {}", extension, path));
}

Result<void> capture_screenshot_png(platform::Gpu& gpu, std::string_view path) {
    TRY(check_capture_path(path));
    const CaptureFormat format = TRY(capture_format_of(path));
    const std::filesystem::path target{std::string(path)};
    const std::filesystem::path parent = target.parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
        if (ec) return Error(fmt::format("Could not create folder {}: {}", parent.string(), ec.message()));
    }
    // Read-back flushes pending drawing and returns the rows top first.
    platform::Image image = TRY(gpu.read_screen());
    switch (format) {
        case CaptureFormat::Png: {
            const std::vector<std::uint8_t> bytes = TRY(platform::encode_png(image));
            const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            TRY(replace_file(target, text));
            break;
        }
    }
    // The image is written; a lost line must not make it count as failed.
    report_line(StdStream::Out, fmt::format("{}{}\n", CAPTURE_LINE_PREFIX, path));
    return ok();
}

}  // namespace orr
