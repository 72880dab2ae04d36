// The executable on the demo pack with one texture cut short: it warns once
// about that file, draws the fallback checker where the texture was, and
// two runs capture the same left half of the picture (made-up pixels would
// differ; the right half holds the brazier's real-time smoke and light).
#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/float.hpp"
#include "platform/image_decode.hpp"
#include "run_program.hpp"
#include "viewer/frame.hpp"

namespace orr {
namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};

// Between the fallback checker's two colours (filtering blends them), with slack.
bool fallback_colour(const Rgb& p, int slack = 10) {
    const Rgb a{120, 80, 135}, b{65, 48, 80};
    auto in = [&](int v, int x, int y) { return v >= std::min(x, y) - slack && v <= std::max(x, y) + slack; };
    return in(p.r, a.r, b.r) && in(p.g, a.g, b.g) && in(p.b, a.b, b.b);
}

Rgb pixel_at(const platform::Image& image, Vec3 point) {
    // The demo's player start: on the floor at z 8 raised by 48, facing +y.
    const SpawnPoint start{Vec3(0.0f, -160.0f, 56.0f), 90.0f * 0.017453292f};
    const platform::Camera3d camera = scene_camera(start, start.yaw, 0.0f);
    const float aspect = static_cast<float>(image.width) / static_cast<float>(image.height);
    const glm::vec4 clip = platform::camera_view_projection(camera, aspect) * glm::vec4(point, 1.0f);
    const float nx = clip.x / clip.w, ny = clip.y / clip.w;
    const auto x = std::min(saturating_cast<std::uint32_t>((nx * 0.5f + 0.5f) * static_cast<float>(image.width)),
                            image.width - 1);
    const auto y = std::min(saturating_cast<std::uint32_t>((0.5f - ny * 0.5f) * static_cast<float>(image.height)),
                            image.height - 1);
    const std::uint8_t* px = &image.pixels[(std::size_t{y} * image.width + x) * 4];
    return {px[0], px[1], px[2]};
}

std::span<const std::uint8_t> as_bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(OrrimondCutTexture, WarnsAndDrawsTheFallback) {
    struct Case {
        const char* archive;  // in the generated fault-cut-textures pack
        const char* warning;  // the whole standard-error text
        Vec3 probe;           // a point drawn with the cut texture
    };
    const Vec3 floor{0.0f, -60.0f, 8.0f}, wall{-150.0f, 256.0f, 180.0f}, crate{-128.0f, 96.0f, 40.0f};
    const Case cases[] = {
        {"zz-tga-half.pk3",
         "Texture textures/demo/floor.tga: TGA decoding failed: 8201 bytes hold less than the 64x64 image declared\n",
         floor},
        {"zz-tga-header.pk3",
         "Texture textures/demo/floor.tga: TGA decoding failed: 18 bytes hold less than the 64x64 image declared\n",
         floor},
        {"zz-tga-4096-header.pk3",
         "Texture textures/demo/floor.tga: TGA decoding failed: 18 bytes hold less than the 4096x4096 image "
         "declared\n",
         floor},
        {"zz-ftx-half.pk3",
         "Texture textures/demo/floor.ftx: textures/demo/floor.ftx: FTX payload size mismatch: 8198 versus 16396\n",
         floor},
        {"zz-jpeg-half.pk3",
         "Texture textures/demo/wall.jpg: JPEG decoding failed: the file ends before its image data\n", wall},
        // The crate's image serves two batches: still one line.
        {"zz-png-half.pk3", "Texture textures/demo/crate.png: PNG decoding failed: end of stream\n", crate},
    };
    const fs::path base = fs::temp_directory_path() / ("orr-cut-texture-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        fs::remove_all(base);
        const fs::path data = base / "data";
        fs::create_directories(data);
        fs::copy_file(fs::path(ORR_DEMO_DATA) / "pak0.pk3", data / "pak0.pk3");
        fs::copy_file(fs::path(ORR_FIXTURE_DATA) / "fault-cut-textures" / c.archive, data / c.archive);
        std::vector<std::string> captures;
        for (int run_index = 0; run_index < 2; ++run_index) {
            const fs::path png = base / ("capture-" + std::to_string(run_index) + ".png");
            // In free flight: the picture holds the map alone, the same in both runs.
            const test::ProgramRun run = test::run_program(ORRIMOND_EXE,
                                                           {"--data", data.string(), "--map", "demo", "--frames", "3",
                                                            "--no-audio", "--fly", "--capture", png.string()},
                                                           base);
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.err, c.warning);
            EXPECT_NE(run.out.find(", 1 fallback images\n"), std::string::npos) << run.out;
            captures.push_back(test::slurp(png));
            ASSERT_FALSE(captures.back().empty());
        }
        auto image = platform::decode_png(as_bytes(captures[0]));
        ASSERT_TRUE(image) << image.error().full();
        auto second = platform::decode_png(as_bytes(captures[1]));
        ASSERT_TRUE(second) << second.error().full();
        // The left half: the brazier's smoke and flickering light on the right
        // follow the real clock, so only that half is the same in both runs.
        ASSERT_EQ(image->width, second->width);
        ASSERT_EQ(image->height, second->height);
        bool same = true;
        for (std::uint32_t y = 0; y < image->height && same; ++y) {
            const std::size_t row = std::size_t{y} * image->width * 4;
            same = std::equal(image->pixels.begin() + static_cast<std::ptrdiff_t>(row),
                              image->pixels.begin() + static_cast<std::ptrdiff_t>(row + image->width / 2 * 4),
                              second->pixels.begin() + static_cast<std::ptrdiff_t>(row));
        }
        EXPECT_TRUE(same) << "two runs drew different pictures";
        const Rgb got = pixel_at(*image, c.probe);
        EXPECT_TRUE(fallback_colour(got)) << "(" << got.r << "," << got.g << "," << got.b << ")";
    }
    fs::remove_all(base);
}

}  // namespace
}  // namespace orr
