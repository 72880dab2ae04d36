// Particles in a real window over the demo room: alpha-blended and additive
// quads sorted with a translucent surface by the effect queue's flush, and
// fogged by the distance fog (alpha toward the fog colour, additive toward
// black).
#include <gtest/gtest.h>

#include <filesystem>

#include <fmt/format.h>

#include "assets/asset_pack.hpp"
#include "core/float.hpp"
#include "particles/particle_draw.hpp"
#include "platform/png.hpp"
#include "platform/shell.hpp"
#include "render/lights.hpp"
#include "render/render_world.hpp"
#include "render/world_draw.hpp"

namespace orr {
namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// Particles of the test system, by emitter: 0 red alpha, 1 blue additive, 2 green additive.
const Vec3 RED_BEHIND(-30.0f, 40.0f, 60.0f);
const Vec3 RED_IN_FRONT(30.0f, -60.0f, 60.0f);
const Vec3 BLUE_ADDED(-110.0f, -60.0f, 40.0f);
const Vec3 RED_FAR(-40.0f, 150.0f, 60.0f);
const Vec3 GREEN_FAR(60.0f, 150.0f, 60.0f);

struct Shot {
    bool particles = false;
    bool fog = false;
};

platform::Camera3d room_camera() {
    platform::Camera3d camera;
    camera.position = {0.0f, -220.0f, 120.0f};
    camera.target = {0.0f, 0.0f, 40.0f};
    camera.up = {0.0f, 0.0f, 1.0f};
    camera.fovy = 1.2f;
    camera.near_plane = 2.0f;
    camera.far_plane = 30000.0f;
    camera.aspect = 320.0f / 240.0f;
    return camera;
}

EffectMeshData green_pane() {
    EffectMeshData mesh;
    for (Vec3 p : {Vec3(-60, 0, 10), Vec3(60, 0, 10), Vec3(60, 0, 120), Vec3(-60, 0, 120)}) {
        platform::Vertex v;
        v.position = p;
        const std::uint8_t c[4] = {0, 255, 0, 128};
        std::copy(c, c + 4, v.color);
        mesh.vertices.push_back(v);
    }
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

Result<ParticleSystem> test_system(platform::Gpu& gpu, ParticleGraphics& graphics) {
    const std::vector<std::uint8_t> white(4 * 4 * 4, 255);
    auto texture = std::make_shared<const platform::Texture>(TRY(gpu.create_texture(4, 4, white)));
    ParticleSystem system;
    system.materials = TRY(graphics.particle_materials());
    for (auto [colour, additive] : {std::pair{Vec3(1, 0, 0), 0}, {Vec3(0, 0, 1), 1}, {Vec3(0, 1, 0), 1}}) {
        auto art = std::make_shared<EmitterArt>();
        art->declaration.colour = colour;
        art->sprite.textures = {"white"};
        art->frames = {texture};
        Emitter e;
        e.art = std::move(art);
        e.additive = static_cast<std::uint8_t>(additive);
        system.emitters.push_back(std::move(e));
    }
    for (auto [emitter, at] : {std::pair{0u, RED_BEHIND}, {0u, RED_IN_FRONT}, {1u, BLUE_ADDED}, {0u, RED_FAR},
                               {2u, GREEN_FAR}}) {
        Particle p;
        p.emitter = emitter;
        p.position = at;
        p.age = 1.0f;
        p.lifetime = 10.0f;
        p.size = 12.0f;
        system.particles.push_back(p);
    }
    return system;
}

Task<Result<void>> draw_shots(platform::Shell& shell, AssetPack* pack, std::vector<Shot> shots,
                              std::vector<platform::Image>* out, glm::mat4* view_projection) {
    platform::Gpu& gpu = shell.gpu();
    RenderWorldServices services;
    services.load_map_environment = [](AssetPack&, std::string_view, const BspMap&,
                                       const MaterialTable&) -> Result<MapEnvironment> {
        MapEnvironment environment;
        environment.fog.distance_fog = Vec4(1.0f, 0.0f, 1.0f, 200.0f);
        environment.distance_fog = 200.0f;
        return environment;
    };
    auto world_r = load_map_scene(*pack, gpu, "demo", 1, services);
    if (!world_r) co_return std::move(world_r).error();
    RenderWorld world = std::move(world_r).value();
    EffectFrame effects(gpu);
    ParticleGraphics graphics(gpu);
    auto system_r = test_system(gpu, graphics);
    if (!system_r) co_return std::move(system_r).error();
    const ParticleSystem system = std::move(system_r).value();
    const platform::Camera3d camera = room_camera();
    *view_projection = platform::camera_view_projection(camera, 320.0f / 240.0f);
    const Vec3 forward = effect_view_direction(camera.target - camera.position);
    for (const Shot& shot : shots) {
        platform::Image screen;
        world.environment.fog.distance_fog = shot.fog ? Vec4(1.0f, 0.0f, 1.0f, 200.0f) : Vec4(0.0f);
        const FogState fog = world.environment.fog;
        for (int repeat = 0; repeat < 2; ++repeat) {
            gpu.set_camera(camera);
            gpu.clear({0.0f, 0.0f, 0.0f, 1.0f});
            gpu.clear_depth();
            set_view_volume(gpu.view_projection());
            select_nearest_lights({}, camera.position, world.collision);
            begin_scene_effects(effects, camera, 0.0f, fog, false);
            CO_TRY(draw_world(gpu, world, camera.position, 0.0f, false, false, {}));
            if (shot.particles) {
                queue_model_translucency(effects, green_pane(), EffectBlend{BlendMode::Alpha});
                draw_map_particles(effects, system, camera.position, forward, fog);
            }
            Result<void> flushed = ok();
            flush_translucent_queue(effects, &flushed);
            CO_TRY(std::move(flushed));
            gpu.flush();
            auto s = gpu.read_screen();
            if (!s) co_return std::move(s).error();
            screen = std::move(*s);
            co_await next_frame();
        }
        out->push_back(std::move(screen));
    }
    const std::filesystem::path png = std::filesystem::path(ORR_TEST_OUTPUT) / "particles_room.png";
    std::filesystem::create_directories(png.parent_path());
    if (auto w = platform::write_png_file((*out)[1], png.string()); !w) co_return std::move(w).error();
    co_return Result<void>{};
}

Rgb pixel(const platform::Image& image, const glm::mat4& vp, Vec3 point) {
    const glm::vec4 clip = vp * glm::vec4(point, 1.0f);
    const auto x = saturating_cast<std::uint32_t>((clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(image.width));
    const auto y = saturating_cast<std::uint32_t>((0.5f - clip.y / clip.w * 0.5f) * static_cast<float>(image.height));
    if (x >= image.width || y >= image.height) return {-1, -1, -1};
    const std::uint8_t* p = &image.pixels[(std::size_t{y} * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

std::string text(Rgb c) { return fmt::format("({}, {}, {})", c.r, c.g, c.b); }

TEST(ParticlesWindow, SortedWithTranslucentSurfacesAndFogged) {
    const std::filesystem::path data = ORR_DEMO_DATA;
    auto archives = list_pack_archives(data);
    ASSERT_TRUE(archives) << archives.error().full();
    auto pack = open_asset_pack(data, *archives);
    ASSERT_TRUE(pack) << pack.error().full();

    const std::vector<Shot> shots = {{false, false}, {true, false}, {false, true}, {true, true}};
    std::vector<platform::Image> images;
    glm::mat4 vp(1.0f);
    platform::WindowConfig config;
    config.title = "Orrimond";
    config.width = 320;
    config.height = 240;
    config.high_dpi = false;
    config.resizable = false;
    auto result = platform::run_window(
        config, [&](platform::Shell& shell) { return draw_shots(shell, &*pack, shots, &images, &vp); });
    ASSERT_TRUE(result) << result.error().full();
    ASSERT_EQ(images.size(), shots.size());

    // Behind the half-transparent green pane the red particle is drawn
    // first, so the pane blends over it half and half.
    const Rgb behind = pixel(images[1], vp, RED_BEHIND);
    EXPECT_GE(behind.g, 110) << text(behind);
    EXPECT_GE(behind.r, 110) << text(behind);
    EXPECT_LE(behind.r, 150) << text(behind);
    // In front of the pane it is drawn last and covers it.
    const Rgb front = pixel(images[1], vp, RED_IN_FRONT);
    EXPECT_GE(front.r, 240) << text(front);
    EXPECT_LE(front.g, 15) << text(front);
    // The additive particle adds its blue to the room behind it.
    const Rgb plain = pixel(images[0], vp, BLUE_ADDED), added = pixel(images[1], vp, BLUE_ADDED);
    EXPECT_GE(added.b, std::min(plain.b + 150, 250)) << text(plain) << " -> " << text(added);
    EXPECT_LE(std::abs(added.r - plain.r), 3) << text(plain) << " -> " << text(added);

    // In the fog the far alpha particle takes the fog colour, and the far
    // additive one adds nothing.
    const Rgb fogged = pixel(images[3], vp, RED_FAR);
    EXPECT_GE(fogged.r, 240) << text(fogged);
    EXPECT_GE(fogged.b, 240) << text(fogged);
    EXPECT_LE(fogged.g, 15) << text(fogged);
    const Rgb fog_only = pixel(images[2], vp, GREEN_FAR), fog_added = pixel(images[3], vp, GREEN_FAR);
    EXPECT_LE(std::abs(fog_added.g - fog_only.g), 6) << text(fog_only) << " -> " << text(fog_added);
    // Without fog the same far particles show their own colours.
    const Rgb clear_red = pixel(images[1], vp, RED_FAR);
    EXPECT_LE(clear_red.b, 15) << text(clear_red);
    const Rgb clear_green = pixel(images[1], vp, GREEN_FAR), room = pixel(images[0], vp, GREEN_FAR);
    EXPECT_GE(clear_green.g, std::min(room.g + 150, 250)) << text(room) << " -> " << text(clear_green);
}

}  // namespace
}  // namespace orr
