#include "save_preview/save_preview.hpp"

#include <optional>

#include <fmt/format.h>

#include "platform/image_decode.hpp"

namespace orr {

Result<JpegFrameHeader> read_jpeg_frame_header(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return make_error("Preview is not a JPEG image");
    std::optional<JpegFrameHeader> found;
    std::uint32_t scans = 0;
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xFF) return make_error("Preview JPEG markers are broken");
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {
            ++at;  // fill byte
            continue;
        }
        if (marker == 0xD9) break;
        const std::size_t length = (std::size_t{bytes[at + 2]} << 8) | bytes[at + 3];
        if (length < 2 || at + 2 + length > bytes.size()) return make_error("Preview JPEG is cut short");
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && !found) {
            if (length < 8) return make_error("Preview JPEG is cut short");
            JpegFrameHeader header;
            header.height = (std::uint32_t{bytes[at + 5]} << 8) | bytes[at + 6];
            header.width = (std::uint32_t{bytes[at + 7]} << 8) | bytes[at + 8];
            // Only the sequential frames (baseline and extended) decode within a known memory.
            header.progressive = marker != 0xC0 && marker != 0xC1;
            found = header;
        }
        at += 2 + length;
        if (marker == 0xDA) {
            ++scans;
            // The scan's coded data runs to the next marker other than a stuffed zero or a restart.
            while (at + 1 < bytes.size() &&
                   !(bytes[at] == 0xFF && bytes[at + 1] != 0x00 && !(bytes[at + 1] >= 0xD0 && bytes[at + 1] <= 0xD7)))
                ++at;
        }
    }
    if (!found) return make_error("Preview JPEG has no frame header");
    found->scans = scans;
    return *found;
}

Result<platform::Image> decode_save_preview(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > SAVE_PREVIEW_MAX_BYTES) return make_error("Preview is too large");
    const JpegFrameHeader header = TRY(read_jpeg_frame_header(bytes));
    if (header.progressive) return make_error("Preview is not a sequential JPEG image");
    if (header.scans > 1) return make_error("Preview JPEG has more than one scan");
    if (header.width > SAVE_PREVIEW_MAX_WIDTH || header.height > SAVE_PREVIEW_MAX_HEIGHT)
        return make_error(fmt::format("Preview of {} x {} is larger than {} x {}", header.width, header.height,
                                      SAVE_PREVIEW_MAX_WIDTH, SAVE_PREVIEW_MAX_HEIGHT));
    platform::Image image = TRY(platform::decode_jpeg(bytes));
    if (image.width != header.width || image.height != header.height) return make_error("Preview size changed while decoding");
    return image;
}

std::optional<platform::Texture> load_save_preview_texture(platform::Gpu& gpu, std::span<const std::uint8_t> bytes) {
    auto image = decode_save_preview(bytes);
    if (!image) return std::nullopt;
    auto texture = gpu.create_texture(image->width, image->height, image->pixels, {platform::TextureFilter::Linear});
    if (!texture) return std::nullopt;
    gpu.set_texture_filter(*texture, platform::TextureFilter::Linear);
    return std::move(*texture);
}

}  // namespace orr
