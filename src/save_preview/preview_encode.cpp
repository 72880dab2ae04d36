#include "save_preview/preview_encode.hpp"

#include <algorithm>
#include <cmath>

#include "platform/jpeg_encode.hpp"
#include "save_preview/save_preview.hpp"

namespace orr {

namespace {

struct Tap {
    std::size_t first = 0;
    std::vector<float> weights;
};

// Per output sample, the input samples it reads and their normalised weights.
std::vector<Tap> triangle_taps(std::uint32_t in, std::uint32_t out) {
    std::vector<Tap> taps(out);
    const double ratio = static_cast<double>(in) / out;
    const double support = std::max(ratio, 1.0);
    for (std::uint32_t o = 0; o < out; ++o) {
        const double centre = (o + 0.5) * ratio;
        const auto lo = static_cast<std::int64_t>(std::floor(centre - support));
        const auto hi = static_cast<std::int64_t>(std::ceil(centre + support));
        const std::int64_t first = std::clamp<std::int64_t>(lo, 0, in - 1);
        const std::int64_t last = std::clamp<std::int64_t>(hi, 0, in - 1);
        Tap& tap = taps[o];
        tap.first = static_cast<std::size_t>(first);
        double sum = 0.0;
        for (std::int64_t i = first; i <= last; ++i) {
            const double w = std::max(0.0, 1.0 - std::fabs((i + 0.5 - centre) / support));
            tap.weights.push_back(static_cast<float>(w));
            sum += w;
        }
        if (sum <= 0.0) {
            tap.weights.assign(1, 1.0f);
            tap.first = static_cast<std::size_t>(std::clamp<std::int64_t>(static_cast<std::int64_t>(centre), 0, in - 1));
        } else {
            for (float& w : tap.weights) w = static_cast<float>(w / sum);
        }
    }
    return taps;
}

std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

void grab_frame_preview(platform::Gpu& gpu, std::optional<platform::Texture>& target) {
    const glm::uvec2 size = gpu.screen_size();
    if (size.x < 1 || size.y < 1) return;
    gpu.flush();
    const std::uint32_t w = std::min<std::uint32_t>(size.x, 65535);
    const std::uint32_t h = std::min<std::uint32_t>(size.y, 65535);
    if (!target || target->width() != w || target->height() != h) {
        std::vector<std::uint8_t> grey(std::size_t{w} * h * 4, 128);
        Result<platform::Texture> made = gpu.create_texture(w, h, grey, {platform::TextureFilter::Linear});
        if (!made) return;
        target = std::move(*made);
    }
    gpu.copy_screen_to_texture(*target);
}

platform::Image resize_triangle(const platform::Image& image, std::uint32_t width, std::uint32_t height) {
    const std::vector<Tap> xs = triangle_taps(image.width, width);
    const std::vector<Tap> ys = triangle_taps(image.height, height);
    std::vector<float> rows(std::size_t{width} * image.height * 4, 0.0f);
    for (std::uint32_t y = 0; y < image.height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const Tap& tap = xs[x];
            for (int c = 0; c < 4; ++c) {
                float sum = 0.0f;
                for (std::size_t k = 0; k < tap.weights.size(); ++k)
                    sum += tap.weights[k] * image.pixels[(std::size_t{y} * image.width + tap.first + k) * 4 + c];
                rows[(std::size_t{y} * width + x) * 4 + c] = sum;
            }
        }
    }
    platform::Image out{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
    for (std::uint32_t y = 0; y < height; ++y) {
        const Tap& tap = ys[y];
        for (std::uint32_t x = 0; x < width; ++x) {
            for (int c = 0; c < 4; ++c) {
                float sum = 0.0f;
                for (std::size_t k = 0; k < tap.weights.size(); ++k)
                    sum += tap.weights[k] * rows[((tap.first + k) * width + x) * 4 + c];
                out.pixels[(std::size_t{y} * width + x) * 4 + c] = to_byte(sum);
            }
        }
    }
    return out;
}

Result<std::vector<std::uint8_t>> encode_preview_image(const platform::Image& bottom_up) {
    if (bottom_up.width == 0 || bottom_up.height == 0 ||
        bottom_up.pixels.size() < std::size_t{bottom_up.width} * bottom_up.height * 4) {
        return make_error("Invalid preview frame");
    }
    platform::Image flipped{bottom_up.width, bottom_up.height, std::vector<std::uint8_t>(bottom_up.pixels.size())};
    const std::size_t row = std::size_t{bottom_up.width} * 4;
    for (std::uint32_t y = 0; y < bottom_up.height; ++y) {
        std::copy_n(bottom_up.pixels.begin() + static_cast<std::ptrdiff_t>((bottom_up.height - 1 - y) * row), row,
                    flipped.pixels.begin() + static_cast<std::ptrdiff_t>(y * row));
    }
    const platform::Image small = resize_triangle(flipped, SAVE_PREVIEW_WIDTH, SAVE_PREVIEW_HEIGHT);
    std::vector<std::uint8_t> rgb;
    rgb.reserve(std::size_t{SAVE_PREVIEW_WIDTH} * SAVE_PREVIEW_HEIGHT * 3);
    for (std::size_t i = 0; i + 3 < small.pixels.size(); i += 4) rgb.insert(rgb.end(), &small.pixels[i], &small.pixels[i + 3]);
    std::vector<std::uint8_t> bytes =
        TRY(platform::encode_jpeg_rgb(SAVE_PREVIEW_WIDTH, SAVE_PREVIEW_HEIGHT, rgb, SAVE_PREVIEW_QUALITY));
    if (bytes.size() > SAVE_PREVIEW_MAX_BYTES) return make_error("Preview is too large");
    return bytes;
}

Result<std::optional<std::vector<std::uint8_t>>> encode_save_preview(platform::Gpu& gpu,
                                                                      const std::optional<platform::Texture>& target) {
    if (!target) return std::optional<std::vector<std::uint8_t>>{};
    Result<platform::Image> pixels = gpu.read_texture(*target);
    if (!pixels) return make_error("Invalid preview frame");
    return std::optional<std::vector<std::uint8_t>>{TRY(encode_preview_image(*pixels))};
}

}  // namespace orr
