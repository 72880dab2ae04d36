#include "platform/png.hpp"

#include <spng.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace orr::platform {

namespace {
struct SpngFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

Result<void> check_path(std::string_view path) {
    if (path.empty()) return make_error("Empty image path");
    if (path.find('\0') != std::string_view::npos) return make_error("Image path contains a NUL byte");
    for (const auto& part : std::filesystem::path(std::string(path)))
        if (part == "..") return make_error(fmt::format("Image path leaves its folder: {}", path));
    return ok();
}
}  // namespace

Result<std::vector<std::uint8_t>> encode_png(const Image& image) {
    if (image.width == 0 || image.height == 0 ||
        image.pixels.size() != std::size_t{image.width} * image.height * 4)
        return make_error(fmt::format("Invalid image {} x {} with {} bytes", image.width, image.height,
                                      image.pixels.size()));
    std::unique_ptr<spng_ctx, SpngFree> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) return make_error("Could not start the PNG encoder");
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = image.width;
    ihdr.height = image.height;
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    if (int e = spng_set_ihdr(ctx.get(), &ihdr); e != 0) return make_error(fmt::format("PNG header: {}", spng_strerror(e)));
    if (int e = spng_encode_image(ctx.get(), image.pixels.data(), image.pixels.size(), SPNG_FMT_PNG,
                                  SPNG_ENCODE_FINALIZE);
        e != 0)
        return make_error(fmt::format("PNG encoding: {}", spng_strerror(e)));
    std::size_t size = 0;
    int e = 0;
    void* buffer = spng_get_png_buffer(ctx.get(), &size, &e);
    if (!buffer) return make_error(fmt::format("PNG encoding: {}", spng_strerror(e)));
    std::vector<std::uint8_t> out(static_cast<std::uint8_t*>(buffer), static_cast<std::uint8_t*>(buffer) + size);
    std::free(buffer);
    return out;
}

Result<void> write_png_file(const Image& image, std::string_view path) {
    TRY(check_path(path));
    std::vector<std::uint8_t> bytes = TRY(encode_png(image));
    std::filesystem::path p{std::string(path)};
    if (p.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(p.parent_path(), ec);
        if (ec) return make_error(fmt::format("Could not create folder {}: {}", p.parent_path().string(), ec.message()));
    }
    std::FILE* f = std::fopen(p.c_str(), "wb");
    if (!f) return make_error(fmt::format("Could not write {}: {}", p.string(), std::strerror(errno)));
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    int err = errno;
    if (std::fclose(f) != 0 && written) {
        written = false;
        err = errno;
    }
    if (!written) return make_error(fmt::format("Could not write {}: {}", p.string(), std::strerror(err)));
    return ok();
}

}  // namespace orr::platform
