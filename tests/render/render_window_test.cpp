// Opens the real window under a (virtual) X display with Mesa: every world
// program variant must compile and link, and a generated textured surface
// drawn through its draw stages must show its texture's pixels.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "fixturepack/image.hpp"
#include "materials/test_pack.hpp"
#include "platform/shell.hpp"
#include "render/camera_portal/camera_portal.hpp"
#include "render/draw_stages.hpp"
#include "render/effect_resources.hpp"
#include "render/lights.hpp"
#include "render/world_program.hpp"

namespace orr {
namespace {

using platform::Vertex;

struct Px {
    int r, g, b, a;
};
Px at(const platform::Image& img, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = &img.pixels[(std::size_t{y} * img.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}
bool near(const Px& a, const Px& b) {
    return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}
std::string text(const Px& p) {
    return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
}

// A clip-space rectangle at depth z, texture rows top first.
std::vector<Vertex> rect(float x0, float y0, float x1, float y1, float z) {
    std::vector<Vertex> v(4);
    v[0].position = {x0, y0, z}, v[0].texcoord = {0, 1};
    v[1].position = {x1, y0, z}, v[1].texcoord = {1, 1};
    v[2].position = {x1, y1, z}, v[2].texcoord = {1, 0};
    v[3].position = {x0, y1, z}, v[3].texcoord = {0, 0};
    return v;
}
const std::vector<std::uint16_t> QUAD = {0, 1, 2, 0, 2, 3};

struct Findings {
    std::vector<std::string> failures;
    void expect(bool ok, std::string what) {
        if (!ok) failures.push_back(std::move(what));
    }
};

Task<Result<void>> draw_surface(platform::Shell& shell, Findings* f, AssetPack* pack, const MaterialTable* materials) {
    platform::Gpu& gpu = shell.gpu();
    WorldProgramCache programs(gpu);
    for (std::uint64_t i = 0; i < WORLD_PROGRAM_COUNT; ++i) {
        auto program = programs.get(i);
        if (!program) co_return std::move(program).error().context("World program " + std::to_string(i));
    }
    f->expect(programs.size() == WORLD_PROGRAM_COUNT, "every variant cached");

    TextureCache cache;
    std::vector<std::string> fallback_images;
    const std::vector<std::uint8_t> white_px = {255, 255, 255, 255};
    const std::vector<std::uint8_t> purple = {255, 0, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 0, 255, 255};
    auto white = gpu.create_texture(1, 1, white_px);
    auto fallback = gpu.create_texture(2, 2, purple);
    if (!white || !fallback) co_return make_error("support textures");
    DrawStageInputs in{*pack, gpu, *materials, cache,
                       std::make_shared<const platform::Texture>(std::move(*fallback)),
                       std::make_shared<const platform::Texture>(std::move(*white)), fallback_images};
    auto stages = build_draw_stages(in, "textures/test/wall", find_material(*materials, "textures/test/wall"));
    f->expect(stages.size() == 1 && stages[0].program == 0 && stages[0].lightmapped,
              "one opaque lightmapped stage");
    f->expect(fallback_images.empty(), "the wall texture was found");
    if (stages.empty() || stages[0].textures.empty()) co_return make_error("no stage");
    auto wall_r = programs.get(stages[0].program);
    auto added_r = programs.get(2 + BLEND_PART_COUNT);  // add, depth equal
    if (!wall_r || !added_r) co_return make_error("programs");
    WorldProgram wall = *wall_r, added = *added_r;

    gpu.set_camera(platform::CameraMatrix{glm::mat4(1.0f), nullptr});
    gpu.clear({0.0f, 0.0f, 0.0f, 1.0f});
    gpu.clear_depth();
    gpu.set_uniform(*wall, "Gain", glm::vec4(1.0f));
    gpu.set_uniform(*wall, "Lit", 1.0f);
    gpu.set_uniform(*wall, "FogMode", FOG_MODE_NONE);
    apply_light_uniforms(gpu, *wall, false, false);
    apply_fog_uniforms(gpu, FogState{}, *wall, Vec3(0.0f));
    auto drawn = gpu.draw_vertices(rect(-1, -1, 1, 1, 0), QUAD, {wall.get(), stages[0].textures[0].get(), glm::mat4(1.0f)});
    if (!drawn) co_return std::move(drawn).error();
    // Equal depth: the right half at the same depth brightens, the left half
    // at another depth does not.
    gpu.set_uniform(*added, "Gain", glm::vec4(0.25f, 0.25f, 0.25f, 1.0f));
    gpu.set_uniform(*added, "Lit", 0.0f);
    gpu.set_uniform(*added, "FogMode", FOG_MODE_NONE);
    auto right = gpu.draw_vertices(rect(0, -1, 1, 1, 0), QUAD, {added.get(), in.white.get(), glm::mat4(1.0f)});
    auto left = gpu.draw_vertices(rect(-1, -1, 0, 1, 0.5f), QUAD, {added.get(), in.white.get(), glm::mat4(1.0f)});
    if (!right || !left) co_return make_error("second draw");
    gpu.flush();
    auto screen_r = gpu.read_screen();
    if (!screen_r) co_return std::move(screen_r).error();
    const platform::Image& screen = *screen_r;
    const std::uint32_t w = screen.width, h = screen.height;
    struct Check {
        std::uint32_t x, y;
        Px want;
        const char* what;
    };
    // The 2 x 2 texture: red, dark green / blue, olive; the right half has 64 added.
    const Check checks[] = {
        {w / 4, h / 4, {255, 0, 0, 255}, "top left texel"},
        {3 * w / 4, h / 4, {64, 192, 64, 255}, "top right texel, brightened"},
        {w / 4, 3 * h / 4, {0, 0, 255, 255}, "bottom left texel"},
        {3 * w / 4, 3 * h / 4, {192, 192, 64, 255}, "bottom right texel, brightened"},
    };
    for (const auto& c : checks) {
        const Px got = at(screen, c.x, c.y);
        f->expect(near(got, c.want), std::string(c.what) + ": got " + text(got) + " want " + text(c.want));
    }
    // The fog quad: far from the eye, distance fog gives its colour in full;
    // half way into the fog's start it gives nothing yet.
    gpu.set_camera(platform::CameraMatrix{glm::mat4(1.0f), nullptr});
    gpu.clear({0.0f, 0.0f, 0.0f, 1.0f});
    gpu.set_uniform(*wall, "Gain", glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    gpu.set_uniform(*wall, "FogMode", 0.0f);
    FogState fog;
    fog.distance_fog = Vec4(0.2f, 0.4f, 0.6f, 100.0f);
    CO_TRY(draw_fog_fixture_quad(gpu, fog, wall, Vec3(0.0f, 0.0f, -1000.0f)));
    auto fogged = gpu.read_screen();
    if (!fogged) co_return std::move(fogged).error();
    const Px full = at(*fogged, w / 2, h / 2);
    f->expect(near(full, {51, 102, 153, 255}), "full distance fog: got " + text(full));
    gpu.clear({0.0f, 0.0f, 0.0f, 1.0f});
    CO_TRY(draw_fog_fixture_quad(gpu, fog, wall, Vec3(0.0f, 0.0f, -30.0f)));
    auto clear_air = gpu.read_screen();
    if (!clear_air) co_return std::move(clear_air).error();
    const Px none = at(*clear_air, w / 2, h / 2);
    f->expect(near(none, {0, 0, 0, 255}), "no fog before 35 % of the distance: got " + text(none));

    // A mirror view of 4000 pixels: 3001 lit pixels pass, 3000 fail.
    std::vector<CameraPortal> mirrors(1);
    mirrors[0].mirror = true;
    mirrors[0].prepared = true;
    auto target = gpu.create_render_target(1000, 4);
    if (!target) co_return std::move(target).error();
    mirrors[0].render_target = std::move(*target);
    gpu.set_camera(platform::Camera2d{&*mirrors[0].render_target});
    gpu.clear({0.5f, 0.0f, 0.0f, 1.0f});
    gpu.fill_rect({0, 0, 999, 1}, {0, 0, 0, 1});
    f->expect(count_lit_mirror_pixels(gpu, mirrors).has_value(), "3001 lit pixels pass");
    gpu.set_camera(platform::Camera2d{&*mirrors[0].render_target});
    gpu.fill_rect({999, 0, 1, 1}, {0, 0, 0, 1});
    auto dark = count_lit_mirror_pixels(gpu, mirrors);
    f->expect(!dark && dark.error().full() == "Reflected room disappeared: 3000 lit pixels", "3000 lit pixels fail");
    gpu.set_camera(platform::Camera2d{});
    co_return Result<void>{};
}

TEST(RenderWindow, EveryWorldProgramLinksAndATexturedSurfaceDraws) {
    namespace fx = fixturepack;
    const fx::Image image{2, 2, {255, 0, 0, 255, 0, 128, 0, 255, 0, 0, 255, 255, 128, 128, 0, 255}};
    test::TestPack pack({{"textures/test/wall.tga", fx::write_tga(image).value()},
                         {"scripts/test.shader", test::bytes_of("textures/test/wall\n{\n { map $lightmap }\n"
                                                                " { map textures/test/wall.tga\n"
                                                                "   blendfunc GL_DST_COLOR GL_ZERO }\n}\n")}});
    auto materials = load_material_scripts(pack.pack());
    ASSERT_TRUE(materials) << materials.error().full();
    Findings f;
    platform::WindowConfig config;
    config.title = "Orrimond";
    config.width = 256;
    config.height = 128;
    config.high_dpi = false;
    config.resizable = false;
    auto result = platform::run_window(config, [&](platform::Shell& shell) {
        return draw_surface(shell, &f, &pack.pack(), &*materials);
    });
    ASSERT_TRUE(result) << result.error().full();
    for (const auto& failure : f.failures) ADD_FAILURE() << failure;
}

// A program without some of its parts is still a program the driver takes.
Task<Result<void>> link_feature_variants(platform::Shell& shell, std::vector<std::string>* failures) {
    for (int bits = 0; bits < 8; ++bits) {
        const WorldProgramFeatures features{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
        WorldProgramCache programs(shell.gpu(), features);
        for (std::uint64_t index : {std::uint64_t{0}, std::uint64_t{2 + BLEND_PART_COUNT}})
            if (auto program = programs.get(index); !program)
                failures->push_back(fmt::format("features {} program {}: {}", bits, index, program.error().full()));
    }
    co_return Result<void>{};
}

TEST(RenderWindow, WorldProgramsWithoutUnusedPartsLink) {
    std::vector<std::string> failures;
    platform::WindowConfig config;
    config.title = "Orrimond";
    config.width = 64;
    config.height = 64;
    config.high_dpi = false;
    config.resizable = false;
    auto result = platform::run_window(config, [&](platform::Shell& shell) { return link_feature_variants(shell, &failures); });
    ASSERT_TRUE(result) << result.error().full();
    for (const auto& failure : failures) ADD_FAILURE() << failure;
}

}  // namespace
}  // namespace orr
