// The character shader in a real window: a quad over a blue background drawn
// with the character material shows the texture times the vertex colour, is
// cut out where the texture's alpha is below 0.35, drops three pixels of four
// in the ghost look and the dissolved share of them, and takes the Rage and
// Tea tints.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "character/character_pipeline.hpp"
#include "core/task.hpp"
#include "environment/fog_uniforms.hpp"
#include "platform/shell.hpp"

namespace orr {
namespace {

struct Look {
    const char* what;
    std::uint8_t alpha;
    std::array<std::uint8_t, 3> colour;
    float dissolve;
    float ghost;
    float power;
};

struct Seen {
    // The drawn share of the pixels and the colour of a drawn one.
    float drawn = 0.0f;
    std::array<int, 3> colour{};
};

constexpr int SIZE = 64;

bool background(const std::uint8_t* p) { return p[0] < 8 && p[1] < 8 && p[2] > 240; }

Task<Result<void>> draw_looks(platform::Shell& shell, const std::vector<Look>* looks, std::vector<Seen>* out) {
    platform::Gpu& gpu = shell.gpu();
    auto pipeline_r = shared_character_pipeline(gpu);
    if (!pipeline_r) co_return std::move(pipeline_r).error();
    const SharedPipeline pipeline = std::move(*pipeline_r);
    platform::Camera3d camera;
    camera.position = {0.0f, -100.0f, 0.0f};
    camera.target = {0.0f, 0.0f, 0.0f};
    camera.near_plane = 1.0f;
    camera.far_plane = 1000.0f;
    apply_fog_uniforms(gpu, FogState{}, pipeline->material, camera.position);
    for (const Look& look : *looks) {
        const std::array<std::uint8_t, 4> texel{255, 255, 255, look.alpha};
        auto texture = gpu.create_texture(1, 1, texel);
        if (!texture) co_return std::move(texture).error();
        std::vector<platform::Vertex> quad(4);
        const Vec3 corners[4] = {{-400, 0, -400}, {400, 0, -400}, {400, 0, 400}, {-400, 0, 400}};
        for (int i = 0; i < 4; ++i) {
            quad[i].position = corners[i];
            quad[i].color[0] = look.colour[0];
            quad[i].color[1] = look.colour[1];
            quad[i].color[2] = look.colour[2];
            quad[i].color[3] = 255;
        }
        const std::vector<std::uint16_t> indices = {0, 1, 2, 0, 2, 3};
        auto mesh = gpu.create_mesh(quad, indices);
        if (!mesh) co_return std::move(mesh).error();
        gpu.set_camera(camera);
        gpu.clear({0.0f, 0.0f, 1.0f, 1.0f});
        gpu.clear_depth();
        use_character_material(gpu, *pipeline, look.dissolve, look.ghost, look.power);
        platform::DrawState state;
        state.material = &pipeline->material;
        state.texture = &*texture;
        gpu.draw_mesh(*mesh, state);
        gpu.flush();
        auto screen = gpu.read_screen();
        if (!screen) co_return std::move(screen).error();
        Seen seen;
        std::size_t drawn = 0, total = 0;
        for (std::uint32_t y = 0; y < screen->height; ++y) {
            for (std::uint32_t x = 0; x < screen->width; ++x) {
                const std::uint8_t* p = &screen->pixels[(std::size_t{y} * screen->width + x) * 4];
                ++total;
                if (background(p)) continue;
                ++drawn;
                seen.colour = {p[0], p[1], p[2]};
            }
        }
        seen.drawn = total ? static_cast<float>(drawn) / static_cast<float>(total) : 0.0f;
        out->push_back(seen);
        co_await next_frame();
    }
    co_return Result<void>{};
}

TEST(CharacterShaderWindow, CutOutGhostDissolveAndTints) {
    const std::vector<Look> looks = {
        {"plain", 255, {200, 100, 50}, 0.0f, 0.0f, 0.0f},
        {"alpha 0.3 is cut out", 77, {200, 100, 50}, 0.0f, 0.0f, 0.0f},
        {"alpha 0.4 is drawn opaque", 102, {200, 100, 50}, 0.0f, 0.0f, 0.0f},
        {"ghost", 255, {200, 100, 50}, 0.0f, 1.0f, 0.0f},
        {"dissolved by half", 255, {200, 100, 50}, 0.5f, 0.0f, 0.0f},
        {"fully dissolved", 255, {200, 100, 50}, 1.0f, 0.0f, 0.0f},
        {"Rage tint", 255, {100, 100, 100}, 0.0f, 0.0f, 1.0f},
        {"Tea tint", 255, {100, 100, 100}, 0.0f, 0.0f, 2.0f},
    };
    struct Expect {
        float drawn;
        std::array<int, 3> colour;
    };
    // Tints: c × (1 − 0.6 + 0.6 × k).
    const Expect expected[] = {
        {1.0f, {200, 100, 50}}, {0.0f, {0, 0, 0}},     {1.0f, {200, 100, 50}}, {0.25f, {200, 100, 50}},
        {0.5f, {200, 100, 50}}, {0.0f, {0, 0, 0}},     {1.0f, {118, 73, 64}},  {1.0f, {79, 109, 82}},
    };
    std::vector<Seen> seen;
    platform::WindowConfig config;
    config.title = "Orrimond";
    config.width = SIZE;
    config.height = SIZE;
    config.high_dpi = false;
    config.resizable = false;
    auto result = platform::run_window(config, [&](platform::Shell& shell) { return draw_looks(shell, &looks, &seen); });
    ASSERT_TRUE(result) << result.error().full();
    ASSERT_EQ(seen.size(), looks.size());
    for (std::size_t i = 0; i < looks.size(); ++i) {
        EXPECT_NEAR(seen[i].drawn, expected[i].drawn, 0.02f) << looks[i].what;
        if (expected[i].drawn == 0.0f) continue;
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(seen[i].colour[c], expected[i].colour[c], 2) << looks[i].what << " " << c;
    }
}

}  // namespace
}  // namespace orr
