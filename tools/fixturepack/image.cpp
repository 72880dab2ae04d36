#include "image.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <zlib.h>

namespace orr::fixturepack {

namespace {

Result<void> check_size(std::uint32_t w, std::uint32_t h) {
    if (w == 0 || h == 0 || w > MAX_IMAGE_SIDE || h > MAX_IMAGE_SIDE)
        return make_error("Image sides must be 1 to 4096: " + std::to_string(w) + "x" + std::to_string(h));
    return ok();
}

Result<void> check_image(const Image& im) {
    TRY(check_size(im.width, im.height));
    if (im.rgba.size() != static_cast<std::size_t>(im.width) * im.height * 4) return make_error("Image pixel count mismatch");
    return ok();
}

void be32(ByteWriter& w, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) w.u8(static_cast<std::uint8_t>(v >> (8 * i)));
}
void be16(ByteWriter& w, std::uint16_t v) {
    w.u8(static_cast<std::uint8_t>(v >> 8));
    w.u8(static_cast<std::uint8_t>(v));
}

}  // namespace

Result<Image> solid_image(std::uint32_t width, std::uint32_t height, Rgba colour) {
    return checker_image(width, height, colour, colour, 1);
}

Result<Image> checker_image(std::uint32_t width, std::uint32_t height, Rgba a, Rgba b, std::uint32_t cell) {
    TRY(check_size(width, height));
    if (cell == 0) return make_error("Checker cells need a size");
    Image im{width, height, {}};
    im.rgba.reserve(static_cast<std::size_t>(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const Rgba& c = ((x / cell + y / cell) % 2 == 0) ? a : b;
            im.rgba.insert(im.rgba.end(), c.begin(), c.end());
        }
    return im;
}

Result<Image> disc_image(std::uint32_t width, std::uint32_t height, Rgba colour) {
    TRY(check_size(width, height));
    Image im{width, height, {}};
    im.rgba.reserve(static_cast<std::size_t>(width) * height * 4);
    const double cx = width / 2.0, cy = height / 2.0, radius = std::min(cx, cy);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double fall = std::max(0.0, 1.0 - std::sqrt(dx * dx + dy * dy) / radius);
            Rgba c = colour;
            c[3] = static_cast<std::uint8_t>(std::lround(colour[3] * fall));
            im.rgba.insert(im.rgba.end(), c.begin(), c.end());
        }
    return im;
}

Result<Image> frame_image(std::uint32_t width, std::uint32_t height, Rgba rim, Rgba fill, std::uint32_t border) {
    TRY(check_size(width, height));
    Image im{width, height, {}};
    im.rgba.reserve(static_cast<std::size_t>(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const bool edge = x < border || y < border || x + border >= width || y + border >= height;
            const Rgba& c = edge ? rim : fill;
            im.rgba.insert(im.rgba.end(), c.begin(), c.end());
        }
    return im;
}

Result<Bytes> write_tga(const Image& im) {
    TRY(check_image(im));
    ByteWriter w;
    w.u8(0);  // no id
    w.u8(0);  // no colour map
    w.u8(2);  // uncompressed true colour
    w.zeros(5);
    w.u16(0);
    w.u16(0);
    w.u16(static_cast<std::uint16_t>(im.width));
    w.u16(static_cast<std::uint16_t>(im.height));
    w.u8(32);
    w.u8(0x28);  // 8 alpha bits, rows from the top
    for (std::size_t i = 0; i < im.rgba.size(); i += 4) {
        w.u8(im.rgba[i + 2]);
        w.u8(im.rgba[i + 1]);
        w.u8(im.rgba[i]);
        w.u8(im.rgba[i + 3]);
    }
    return w.take();
}

Result<Bytes> write_ftx(const Image& im) {
    TRY(check_image(im));
    ByteWriter w;
    w.u32(im.width);
    w.u32(im.height);
    w.u32(0);
    w.bytes(im.rgba);
    return w.take();
}

Result<Bytes> write_png(const Image& im) {
    TRY(check_image(im));
    Bytes raw;
    raw.reserve((static_cast<std::size_t>(im.width) * 4 + 1) * im.height);
    for (std::uint32_t y = 0; y < im.height; ++y) {
        raw.push_back(0);
        auto row = im.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * im.width * 4);
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(im.width) * 4);
    }
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        return make_error("PNG compression failed");
    packed.resize(packed_size);

    ByteWriter w;
    const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    w.bytes(sig);
    auto chunk = [&](std::string_view type, const Bytes& data) {
        be32(w, static_cast<std::uint32_t>(data.size()));
        const std::size_t start = w.size();
        w.text(type);
        w.bytes(data);
        be32(w, crc32(std::span(w.data()).subspan(start)));
    };
    ByteWriter ihdr;
    be32(ihdr, im.width);
    be32(ihdr, im.height);
    ihdr.u8(8);  // bits per channel
    ihdr.u8(6);  // RGBA
    ihdr.u8(0);
    ihdr.u8(0);
    ihdr.u8(0);
    chunk("IHDR", ihdr.data());
    chunk("IDAT", packed);
    chunk("IEND", {});
    return w.take();
}

namespace {

// The usual luminance DC table: code lengths for categories 0..11.
constexpr std::uint8_t DC_BITS[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};

class BitWriter {
public:
    explicit BitWriter(ByteWriter& w) : w_(w) {}
    void put(std::uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i) {
            acc_ = static_cast<std::uint8_t>((acc_ << 1) | ((code >> i) & 1u));
            if (++n_ == 8) emit();
        }
    }
    void flush() {
        while (n_ != 0) put(1, 1);
    }

private:
    void emit() {
        w_.u8(acc_);
        if (acc_ == 0xFF) w_.u8(0);
        acc_ = 0;
        n_ = 0;
    }
    ByteWriter& w_;
    std::uint8_t acc_ = 0;
    int n_ = 0;
};

}  // namespace

Result<Bytes> write_jpeg(const Image& im) {
    TRY(check_image(im));
    // Canonical codes for the DC table.
    std::uint32_t dc_code[12];
    int dc_len[12];
    {
        std::uint32_t code = 0;
        int sym = 0;
        for (int len = 1; len <= 16; ++len) {
            for (int k = 0; k < DC_BITS[len - 1]; ++k) {
                dc_code[sym] = code++;
                dc_len[sym] = len;
                ++sym;
            }
            code <<= 1;
        }
    }
    ByteWriter w;
    auto marker = [&](std::uint8_t m) {
        w.u8(0xFF);
        w.u8(m);
    };
    marker(0xD8);
    marker(0xE0);
    be16(w, 16);
    w.text(std::string_view("JFIF\0", 5));
    w.u8(1);
    w.u8(1);
    w.u8(0);
    be16(w, 1);
    be16(w, 1);
    w.u8(0);
    w.u8(0);
    marker(0xDB);
    be16(w, 67);
    w.u8(0);
    for (int i = 0; i < 64; ++i) w.u8(1);
    marker(0xC0);
    be16(w, 17);
    w.u8(8);
    be16(w, static_cast<std::uint16_t>(im.height));
    be16(w, static_cast<std::uint16_t>(im.width));
    w.u8(3);
    for (std::uint8_t id = 1; id <= 3; ++id) {
        w.u8(id);
        w.u8(0x11);
        w.u8(0);
    }
    marker(0xC4);  // DC table 0
    be16(w, 2 + 1 + 16 + 12);
    w.u8(0x00);
    for (auto b : DC_BITS) w.u8(b);
    for (std::uint8_t v = 0; v < 12; ++v) w.u8(v);
    marker(0xC4);  // AC table 0: only end-of-block, a one-bit code
    be16(w, 2 + 1 + 16 + 1);
    w.u8(0x10);
    w.u8(1);
    w.zeros(15);
    w.u8(0x00);
    marker(0xDA);
    be16(w, 12);
    w.u8(3);
    for (std::uint8_t id = 1; id <= 3; ++id) {
        w.u8(id);
        w.u8(0x00);
    }
    w.u8(0);
    w.u8(63);
    w.u8(0);

    BitWriter bits(w);
    int pred[3] = {0, 0, 0};
    const std::uint32_t bw = (im.width + 7) / 8, bh = (im.height + 7) / 8;
    for (std::uint32_t by = 0; by < bh; ++by)
        for (std::uint32_t bx = 0; bx < bw; ++bx) {
            double sum[3] = {0, 0, 0};
            for (std::uint32_t y = 0; y < 8; ++y)
                for (std::uint32_t x = 0; x < 8; ++x) {
                    // Partial blocks repeat the edge pixels.
                    const std::uint32_t px = std::min(bx * 8 + x, im.width - 1);
                    const std::uint32_t py = std::min(by * 8 + y, im.height - 1);
                    const std::uint8_t* p = &im.rgba[(static_cast<std::size_t>(py) * im.width + px) * 4];
                    const double r = p[0], g = p[1], b = p[2];
                    sum[0] += 0.299 * r + 0.587 * g + 0.114 * b;
                    sum[1] += -0.168736 * r - 0.331264 * g + 0.5 * b + 128.0;
                    sum[2] += 0.5 * r - 0.418688 * g - 0.081312 * b + 128.0;
                }
            for (int c = 0; c < 3; ++c) {
                const double mean = std::clamp(sum[c] / 64.0, 0.0, 255.0);
                // A flat block's DC term is 8 x (value - 128).
                const int dc = static_cast<int>(std::lround((mean - 128.0) * 8.0));
                const int diff = dc - pred[c];
                pred[c] = dc;
                const int mag = diff < 0 ? -diff : diff;
                int cat = 0;
                while ((mag >> cat) != 0) ++cat;
                bits.put(dc_code[cat], dc_len[cat]);
                if (cat > 0) {
                    const std::uint32_t v = diff >= 0 ? static_cast<std::uint32_t>(diff)
                                                      : static_cast<std::uint32_t>(diff + (1 << cat) - 1);
                    bits.put(v, cat);
                }
                bits.put(0, 1);  // end of block
            }
        }
    bits.flush();
    marker(0xD9);
    return w.take();
}

Result<Bytes> write_image_for(std::string_view name, const Image& image) {
    const std::string_view ext = name.size() >= 4 ? name.substr(name.size() - 4) : std::string_view();
    if (ext == ".ftx") return write_ftx(image);
    if (ext == ".tga") return write_tga(image);
    if (ext == ".jpg") return write_jpeg(image);
    return write_png(image);
}

}  // namespace orr::fixturepack
