// The executable under a display: the demo room drawn for ten frames and
// captured at the frame limit. In free flight the picture shows the walls, the
// floor, the crate and the separately drawn door panel in their textures'
// colours from the player start; walking, Zurod stands in the middle of it,
// seen from behind. The pictures stay in the build tree for a look.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/float.hpp"
#include "platform/image_decode.hpp"
#include "render/checker_probe.hpp"
#include "run_program.hpp"
#include "viewer/frame.hpp"

namespace orr {
namespace {

namespace fs = std::filesystem;

using test::Probe;
using test::Rgb;

constexpr int SLACK = 10;

// The demo room captured at the tenth frame, with the extra options.
std::optional<platform::Image> capture_demo(const std::string& name, const std::vector<std::string>& extra) {
    const fs::path out_dir = fs::path(ORR_TEST_OUTPUT);
    fs::create_directories(out_dir);
    const fs::path png = out_dir / name;
    fs::remove(png);
    const fs::path cwd = fs::temp_directory_path() / ("orr-capture-cwd-" + std::to_string(::getpid()));
    fs::remove_all(cwd);
    fs::create_directories(cwd);
    std::vector<std::string> args{"--data", ORR_DEMO_DATA, "--map", "demo", "--frames", "10", "--capture", png.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const test::ProgramRun run = test::run_program(ORRIMOND_EXE, args, cwd);
    fs::remove_all(cwd);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Capture: " + png.string() + "\n"), std::string::npos) << run.out;
    const std::string bytes = test::slurp(png);
    EXPECT_FALSE(bytes.empty());
    auto decoded = platform::decode_png(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_TRUE(decoded) << decoded.error().full();
    if (!decoded || decoded->width == 0 || decoded->height == 0) return std::nullopt;
    return std::move(*decoded);
}

TEST(OrrimondCapture, DemoRoomIsOnScreen) {
    const std::optional<platform::Image> captured = capture_demo("orrimond_demo_capture.png", {"--fly"});
    ASSERT_TRUE(captured);
    const platform::Image& image = *captured;

    // The demo's player start: on the floor at z 8 raised by 48, facing +y.
    const SpawnPoint start{Vec3(0.0f, -160.0f, 56.0f), 90.0f * 0.017453292f};
    const platform::Camera3d camera = scene_camera(start, start.yaw, 0.0f);
    const float aspect = static_cast<float>(image.width) / static_cast<float>(image.height);
    const glm::mat4 vp = platform::camera_view_projection(camera, aspect);

    const Rgb floor_a{170, 160, 140}, floor_b{110, 100, 90};
    const Rgb wall_a{120, 130, 150}, wall_b{90, 100, 120};
    const Rgb crate{150, 100, 50};
    // The sky area's walls through the ceiling's opening (drawn from the sky origin).
    const Rgb sky{70, 130, 230};
    // The right wall seen through most of the fog brush: the wall's checker
    // pulled toward the fog colour (140, 153, 178).
    const Rgb misty_a{120, 135, 160}, misty_b{140, 153, 178};
    const Probe probes[] = {
        {{0.0f, 195.0f, 272.0f}, sky, sky, "sky through the ceiling"},
        {{256.0f, 200.0f, 61.0f}, misty_a, misty_b, "right wall through the fog"},
        {{-128.0f, 96.0f, 40.0f}, crate, crate, "crate front"},
        {{72.0f, 200.0f, 52.0f}, crate, crate, "door panel front"},
        {{0.0f, -60.0f, 8.0f}, floor_a, floor_b, "floor"},
        {{-150.0f, 256.0f, 180.0f}, wall_a, wall_b, "far wall"},
        {{-256.0f, 0.0f, 150.0f}, wall_a, wall_b, "left wall"},
    };
    for (const Probe& p : probes) {
        const glm::vec4 clip = vp * glm::vec4(p.point, 1.0f);
        ASSERT_GT(clip.w, 0.0f) << p.what;
        const float nx = clip.x / clip.w, ny = clip.y / clip.w;
        const auto x = saturating_cast<std::uint32_t>((nx * 0.5f + 0.5f) * static_cast<float>(image.width));
        const auto y = saturating_cast<std::uint32_t>((0.5f - ny * 0.5f) * static_cast<float>(image.height));
        ASSERT_LT(x, image.width) << p.what;
        ASSERT_LT(y, image.height) << p.what;
        const std::uint8_t* px = &image.pixels[(std::size_t{y} * image.width + x) * 4];
        const Rgb got{px[0], px[1], px[2]};
        EXPECT_TRUE(test::within(got, p.a, p.b, SLACK)) << p.what << " at " << x << "," << y << " is (" << got.r << "," << got.g
                                           << "," << got.b << ")";
    }
}

// The village's arrival conversation is playing at the frame limit: the framed
// dialogue box sits 95 pixels above the bottom, 850 wide on the 1200 x 680
// window (UI scale 1), its dark fill inside a brown rim.
TEST(OrrimondCapture, TheVillageShowsTheDialogueBox) {
    const fs::path out_dir = fs::path(ORR_TEST_OUTPUT);
    fs::create_directories(out_dir);
    const fs::path png = out_dir / "orrimond_village_capture.png";
    fs::remove(png);
    const fs::path cwd = fs::temp_directory_path() / ("orr-village-cwd-" + std::to_string(::getpid()));
    fs::remove_all(cwd);
    fs::create_directories(cwd);
    const test::ProgramRun run = test::run_program(
        ORRIMOND_EXE,
        {"--data", ORR_DEMO_DATA, "--map", "gvillage", "--frames", "30", "--no-audio", "--capture", png.string()}, cwd);
    fs::remove_all(cwd);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find("Story completed"), std::string::npos) << run.out;

    const std::string bytes = test::slurp(png);
    auto decoded = platform::decode_png(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(decoded) << decoded.error().full();
    const platform::Image& image = *decoded;
    ASSERT_EQ(image.width, 1200u);
    ASSERT_EQ(image.height, 680u);
    const auto at = [&](std::uint32_t x, std::uint32_t y) {
        const std::uint8_t* px = &image.pixels[(std::size_t{y} * image.width + x) * 4];
        return Rgb{px[0], px[1], px[2]};
    };
    const std::uint32_t left = (1200 - 850) / 2, bottom = 680 - 95;
    // Inside the panel below the text: the fill, darker than anything in the room.
    for (const std::uint32_t x : {left + 40, 600u, left + 800}) {
        const Rgb fill = at(x, bottom - 10);
        EXPECT_LT(std::max({fill.r, fill.g, fill.b}), 80) << x << ": (" << fill.r << "," << fill.g << "," << fill.b << ")";
    }
    // The rim along the bottom edge: brown.
    const Rgb rim = at(600, bottom - 2);
    EXPECT_GT(rim.r, 100) << rim.r << "," << rim.g << "," << rim.b;
    EXPECT_GT(rim.r, rim.b + 40) << rim.r << "," << rim.g << "," << rim.b;
    // Below the box the room shows again.
    const Rgb room = at(600, bottom + 20);
    EXPECT_GT(std::max({room.r, room.g, room.b}), 80) << room.r << "," << room.g << "," << room.b;
}

// Her dress: a blue that nothing else in the room has, lit between 0.65 and 1.
bool dress_blue(const std::uint8_t* px) { return px[2] > 120 && px[0] < 50 && px[1] < 80; }

TEST(OrrimondCapture, ZurodStandsInTheMiddleSeenFromBehind) {
    const std::optional<platform::Image> captured = capture_demo("orrimond_zurod_capture.png", {});
    ASSERT_TRUE(captured);
    const platform::Image& image = *captured;
    std::size_t middle = 0, outside = 0;
    for (std::uint32_t y = 0; y < image.height; ++y) {
        for (std::uint32_t x = 0; x < image.width; ++x) {
            if (!dress_blue(&image.pixels[(std::size_t{y} * image.width + x) * 4])) continue;
            const bool central = x > image.width / 3 && x < image.width * 2 / 3;
            (central ? middle : outside) += 1;
        }
    }
    EXPECT_GT(middle, image.width * image.height / 100) << middle << " dress pixels in the middle third";
    EXPECT_EQ(outside, 0u);
}

}  // namespace
}  // namespace orr
