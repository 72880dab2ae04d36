// The session's scene draw in a real window over the demo room: the passes
// come in their order every frame, an injected light candidate reaches the
// frame's lights, and the first-person layer draws over a cleared depth
// buffer (a quad behind the far wall shows through at that step).
#include <gtest/gtest.h>

#include "assets/asset_pack.hpp"
#include "platform/shell.hpp"
#include "render/lights.hpp"
#include "viewer/frame.hpp"
#include "viewer/session.hpp"

namespace orr {
namespace {

struct Seen {
    std::vector<ScenePass> passes;
    std::size_t lights_after_selection = 0;
    std::array<std::uint8_t, 4> centre{};
    bool read = false;
};

// A red quad across the view, 200 units behind the demo's far wall (y 256).
void draw_hidden_quad(platform::Gpu& gpu) {
    std::vector<platform::Vertex> quad(4);
    const Vec3 corners[4] = {{-400, 456, -200}, {400, 456, -200}, {400, 456, 400}, {-400, 456, 400}};
    for (int i = 0; i < 4; ++i) {
        quad[i].position = corners[i];
        quad[i].color[0] = 255;
        quad[i].color[1] = quad[i].color[2] = 0;
    }
    const std::vector<std::uint16_t> indices = {0, 1, 2, 0, 2, 3};
    (void)gpu.draw_vertices(quad, indices, platform::DrawState{});
    gpu.flush();
}

TEST(SceneDrawWindow, PassOrderLightsAndTheFirstPersonLayer) {
    auto archives = list_pack_archives(ORR_DEMO_DATA);
    ASSERT_TRUE(archives) << archives.error().full();
    auto pack = open_asset_pack(ORR_DEMO_DATA, *archives);
    ASSERT_TRUE(pack) << pack.error().full();
    LaunchOptions options;
    options.map = "demo";
    options.map_given = true;
    options.frames = 2;
    options.no_audio = true;
    Seen seen;
    ViewerHooks hooks;
    hooks.light_candidates = [](std::vector<DynamicLight>& candidates) {
        DynamicLight light;
        light.position = {0.0f, 0.0f, 100.0f};
        light.colour = {1.0f, 1.0f, 1.0f};
        light.radius = 200.0f;
        candidates.push_back(light);
    };
    hooks.on_scene_pass = [&](ScenePass pass, ViewerState& s) {
        if (s.frame_count == 1) seen.passes.push_back(pass);
        if (pass == ScenePass::PortalViews) s.third_person = false;  // first person: the layer is drawn
        if (pass == ScenePass::Lights) seen.lights_after_selection = frame_lights().size();
        if (pass == ScenePass::FirstPersonLayer) draw_hidden_quad(s.shell->gpu());
        if (pass == ScenePass::Overlay2d && s.frame_count == 1) {
            auto screen = s.shell->gpu().read_screen();
            if (!screen) return;
            const std::size_t at = (std::size_t{screen->height / 2} * screen->width + screen->width / 2) * 4;
            std::copy_n(screen->pixels.begin() + static_cast<std::ptrdiff_t>(at), 4, seen.centre.begin());
            seen.read = true;
        }
    };
    platform::WindowConfig config;
    config.title = "Orrimond";
    config.width = 320;
    config.height = 240;
    config.high_dpi = false;
    config.resizable = false;
    auto result = platform::run_window(config, [&](platform::Shell& shell) {
        return run_viewer(options, std::move(*pack), shell, hooks);
    });
    ASSERT_TRUE(result) << result.error().full();
    using P = ScenePass;
    const std::vector<ScenePass> order = {
        P::PortalViews, P::Lights, P::EffectFrame, P::World, P::Shadow, P::Water, P::ThrownWeapons, P::Player,
        P::Npcs, P::LevelExtras, P::Pickups, P::MapEntityModels, P::WorldBodies, P::LevelArt, P::HeldWeapons,
        P::AimMarker, P::HudMarkers, P::LightGlows, P::Translucency, P::FirstPersonLayer, P::SavePreview,
        P::Overlay2d};
    EXPECT_EQ(seen.passes, order);
    // The brazier's light (the map emitter's, first) and the hook's.
    EXPECT_EQ(seen.lights_after_selection, 2u);
    ASSERT_TRUE(seen.read);
    EXPECT_GE(seen.centre[0], 250);
    EXPECT_LE(seen.centre[1], 5);
    EXPECT_LE(seen.centre[2], 5);
    set_frame_lights({});
}

}  // namespace
}  // namespace orr
