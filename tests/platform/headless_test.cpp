#include "platform/headless.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace orr::platform {
namespace {

Task<Result<void>> record_frames(Shell& shell, std::vector<std::string>* log, int frames) {
    for (int i = 0; i < frames; ++i) {
        log->push_back("resume " + std::to_string(i) + " clock " + std::to_string(shell.clock()));
        co_await next_frame();
    }
    co_return ok();
}

TEST(HeadlessShell, OneResumePerFrameAndNextFrameYieldsOneFrame) {
    HeadlessShell shell({.frame_time = 0.25f});
    std::vector<std::string> log;
    auto frames = shell.run([&](Shell& s) { return record_frames(s, &log, 3); }, 100);
    ASSERT_TRUE(frames) << frames.error().full();
    // Three waits: resumes at frames 0, 1, 2; the fourth resume finishes.
    EXPECT_EQ(*frames, 4u);
    EXPECT_EQ(log, (std::vector<std::string>{"resume 0 clock 0.000000", "resume 1 clock 0.250000",
                                             "resume 2 clock 0.500000"}));
    EXPECT_EQ(shell.frame_time(), 0.25f);
}

Task<int> finishes_at_once(std::vector<int>* seen, Shell& shell) {
    seen->push_back(shell.input().key_pressed('A') ? 1 : 0);
    co_return 7;
}

Task<Result<void>> child_in_same_frame(Shell& shell, std::vector<int>* seen) {
    // A child that never waits continues its parent in the same frame.
    int v = co_await finishes_at_once(seen, shell);
    seen->push_back(v);
    seen->push_back(shell.input().key_pressed('A') ? 1 : 0);
    co_await next_frame();
    seen->push_back(shell.input().key_pressed('A') ? 1 : 0);
    co_return ok();
}

TEST(HeadlessShell, ChildWithoutWaitStaysInTheFrame) {
    HeadlessShell shell;
    shell.script(0, {KeyDown{'A'}, KeyUp{'A'}});
    std::vector<int> seen;
    auto frames = shell.run([&](Shell& s) { return child_in_same_frame(s, &seen); }, 10);
    ASSERT_TRUE(frames);
    EXPECT_EQ(*frames, 2u);
    EXPECT_EQ(seen, (std::vector<int>{1, 7, 1, 0}));
}

Task<Result<void>> wait_for_escape(Shell& shell, std::uint64_t* seen_at, int* frames) {
    for (;;) {
        if (shell.input().key_pressed(keys::ESCAPE)) co_return ok();
        ++*frames;
        *seen_at = static_cast<std::uint64_t>(*frames);
        co_await next_frame();
    }
}

TEST(HeadlessShell, ScriptedInputArrivesAtItsFrame) {
    HeadlessShell shell;
    shell.script(5, {KeyDown{keys::ESCAPE}, KeyUp{keys::ESCAPE}});
    std::uint64_t seen_at = 0;
    int frames_waited = 0;
    auto frames = shell.run([&](Shell& s) { return wait_for_escape(s, &seen_at, &frames_waited); }, 100);
    ASSERT_TRUE(frames);
    EXPECT_EQ(*frames, 6u);
    EXPECT_EQ(frames_waited, 5);
}

Task<Result<void>> fails_on_frame(int frame) {
    for (int i = 0; i < frame; ++i) co_await next_frame();
    co_return make_error("inner").context("Loading");
}

TEST(HeadlessShell, EntryErrorIsReturnedWithItsChain) {
    HeadlessShell shell;
    auto r = shell.run([](Shell&) { return fails_on_frame(2); }, 100);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().full(), "Loading: inner");
}

Task<Result<void>> forever() {
    for (;;) co_await next_frame();
}

Task<Result<void>> until_quit(Shell& shell, int* frames) {
    shell.prevent_quit();
    while (!shell.quit_requested()) {
        ++*frames;
        co_await next_frame();
    }
    co_return ok();
}

TEST(HeadlessShell, CloseRequest) {
    {
        HeadlessShell shell;
        shell.script_close(3);
        auto r = shell.run([](Shell&) { return forever(); }, 100);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message(), "Window closed");
    }
    {
        HeadlessShell shell;
        shell.script_close(3);
        int frames = 0;
        auto r = shell.run([&](Shell& s) { return until_quit(s, &frames); }, 100);
        ASSERT_TRUE(r) << r.error().full();
        EXPECT_EQ(frames, 3);  // frames 0, 1, 2; the request is seen at frame 3
        EXPECT_EQ(*r, 4u);
    }
    {
        HeadlessShell shell;
        auto r = shell.run([](Shell&) { return forever(); }, 10);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message(), "Frame limit reached");
    }
}

Task<Result<void>> window_services(Shell& shell) {
    EXPECT_EQ(shell.screen_size(), glm::uvec2(1200, 680));
    shell.request_window_size(1920, 1080);
    EXPECT_EQ(shell.screen_size(), glm::uvec2(960, 540));  // display scale 2
    EXPECT_TRUE(shell.set_clipboard_text("om-coop=1.abc"));
    auto text = shell.clipboard_text();
    EXPECT_EQ(*text, "om-coop=1.abc");
    shell.set_cursor_visible(false);
    EXPECT_EQ(shell.pad_state(1)->buttons, 0x1000);
    EXPECT_FALSE(shell.pad_state(0).has_value());
    EXPECT_FALSE(shell.pad_state(4).has_value());
    co_return ok();
}

TEST(HeadlessShell, WindowServices) {
    HeadlessShell shell({.display_scale = 2.0f});
    shell.set_pad(1, PadState{.buttons = 0x1000});
    auto r = shell.run([](Shell& s) { return window_services(s); }, 2);
    ASSERT_TRUE(r) << r.error().full();
    EXPECT_FALSE(shell.cursor_visible());
}

TEST(HeadlessShell, ShellCallFromAnotherThreadAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    HeadlessShell shell;
    EXPECT_DEATH(
        {
            std::thread t([&] { (void)shell.clock(); });
            t.join();
        },
        "from a thread other than the shell's");
}

TEST(NullGpu, ResourcesKeepSizesAndAreChecked) {
    NullGpu gpu({640, 480});
    std::vector<std::uint8_t> pixels(16 * 8 * 4, 255);
    auto tex = gpu.create_texture(16, 8, pixels);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 16u);
    EXPECT_EQ(tex->height(), 8u);
    EXPECT_EQ(gpu.texture_filter(*tex), TextureFilter::Linear);
    auto back = gpu.read_texture(*tex);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels.size(), pixels.size());

    struct BadTexture {
        std::uint32_t w, h;
        std::size_t bytes;
        const char* message;
    };
    for (const auto& c : std::vector<BadTexture>{{0, 8, 0, "Invalid texture size 0 x 8"},
                                                 {16, 8, 16 * 8 * 4 - 1, "Texture data holds 511 bytes, 512 expected"},
                                                 {16385, 1, 16385 * 4, "Invalid texture size 16385 x 1"}}) {
        std::vector<std::uint8_t> data(c.bytes);
        auto r = gpu.create_texture(c.w, c.h, data);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message(), c.message);
    }
    EXPECT_FALSE(gpu.update_texture(*tex, std::vector<std::uint8_t>(10)));
    EXPECT_TRUE(gpu.update_texture(*tex, pixels));

    auto target = gpu.create_render_target(384, 480);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->texture().width(), 384u);
    EXPECT_EQ(gpu.live_textures(), 2u);
    auto screen = gpu.read_screen();
    EXPECT_EQ(screen->width, 640u);
    EXPECT_EQ(screen->pixels.size(), 640u * 480u * 4u);
}

TEST(NullGpu, MeshIndicesAreChecked) {
    NullGpu gpu;
    std::vector<Vertex> vertices(3);
    struct Case {
        std::vector<std::uint16_t> indices;
        const char* error;  // null: accepted
    };
    const std::vector<Case> cases = {
        {{0, 1, 2}, nullptr},
        {{}, nullptr},
        {{0, 1, 3}, "Mesh index 3 out of range for 3 vertices"},
        {{0, 1}, "Mesh index count 2 is not a multiple of 3"},
    };
    for (const auto& c : cases) {
        auto mesh = gpu.create_mesh(vertices, c.indices);
        auto drawn = gpu.draw_vertices(vertices, c.indices, {});
        if (c.error) {
            ASSERT_FALSE(mesh);
            EXPECT_EQ(mesh.error().message(), c.error);
            ASSERT_FALSE(drawn);
        } else {
            ASSERT_TRUE(mesh);
            EXPECT_EQ(mesh->index_count(), c.indices.size());
            EXPECT_TRUE(drawn);
        }
    }
    EXPECT_FALSE(gpu.create_mesh(std::vector<Vertex>(65537), {}));
}

// Other indices over a mesh's own vertices are checked against the mesh's vertex count.
TEST(NullGpu, MeshDrawnWithOtherIndicesIsChecked) {
    NullGpu gpu;
    const std::vector<Vertex> vertices(4);
    const std::vector<std::uint16_t> own = {0, 1, 2};
    Mesh mesh = gpu.create_mesh(vertices, own).value();
    struct Case {
        std::vector<std::uint16_t> indices;
        const char* error;  // null: accepted
    };
    const std::vector<Case> cases = {
        {{3, 2, 1}, nullptr},
        {{}, nullptr},
        {{0, 1, 4}, "Mesh index 4 out of range for 4 vertices"},
        {{0, 1, 2, 3}, "Mesh index count 4 is not a multiple of 3"},
    };
    for (const auto& c : cases) {
        const Result<void> drawn = gpu.draw_mesh_indices(mesh, c.indices, {});
        EXPECT_EQ(drawn ? std::string() : drawn.error().message(), c.error ? c.error : "");
    }
}

TEST(NullGpu, HandlesReturnTheirResources) {
    NullGpu gpu;
    std::vector<std::uint8_t> px(4, 0);
    {
        auto a = gpu.create_texture(1, 1, px);
        auto mesh = gpu.create_mesh(std::vector<Vertex>(3), std::vector<std::uint16_t>{0, 1, 2});
        auto mat = gpu.create_material("v", "f", {});
        auto target = gpu.create_render_target(4, 4);
        EXPECT_EQ(gpu.live_textures(), 2u);
        Texture moved = std::move(*a);
        EXPECT_EQ(gpu.live_textures(), 2u);
        moved = Texture();
        EXPECT_EQ(gpu.live_textures(), 1u);
        EXPECT_EQ(gpu.live_meshes(), 1u);
        EXPECT_EQ(gpu.live_materials(), 1u);
        EXPECT_EQ(gpu.live_render_targets(), 1u);
    }
    EXPECT_EQ(gpu.live_textures(), 0u);
    EXPECT_EQ(gpu.live_meshes(), 0u);
    EXPECT_EQ(gpu.live_materials(), 0u);
    EXPECT_EQ(gpu.live_render_targets(), 0u);
}

TEST(NullGpu, CamerasMapToClipSpace) {
    NullGpu gpu({800, 400});
    auto clip = [&](glm::vec3 p) {
        glm::vec4 c = gpu.view_projection() * glm::vec4(p, 1.0f);
        return glm::vec3(c) / c.w;
    };
    // Default 2D camera: pixels, origin top left, y down.
    EXPECT_EQ(clip({0, 0, 0}), glm::vec3(-1, 1, 0));
    EXPECT_EQ(clip({800, 400, 0}), glm::vec3(1, -1, 0));
    EXPECT_EQ(clip({400, 100, 0}), glm::vec3(0, 0.5f, 0));

    auto target = gpu.create_render_target(100, 50);
    gpu.set_camera(Camera2d{&*target});
    EXPECT_EQ(clip({100, 50, 0}), glm::vec3(1, -1, 0));

    // 3D: +z up; the target point lands in the middle, near and far at depth -1 and 1.
    Camera3d cam{.position = {0, 0, 0}, .target = {10, 0, 0}, .up = {0, 0, 1}, .fovy = 1.5707964f,
                 .near_plane = 2.0f, .far_plane = 30000.0f, .aspect = {}, .render_target = nullptr};
    gpu.set_camera(cam);
    glm::vec3 mid = clip({10, 0, 0});
    EXPECT_NEAR(mid.x, 0.0f, 1e-6f);
    EXPECT_NEAR(mid.y, 0.0f, 1e-6f);
    EXPECT_NEAR(clip({2, 0, 0}).z, -1.0f, 1e-5f);
    EXPECT_NEAR(clip({30000, 0, 0}).z, 1.0f, 1e-5f);
    // 90 degrees vertical: a point 45 degrees up is at the top edge; aspect 2 halves x.
    EXPECT_NEAR(clip({10, 0, 10}).y, 1.0f, 1e-5f);
    EXPECT_NEAR(clip({10, -10, 0}).x, 0.5f, 1e-5f);  // -y is to the right when looking down +x with +z up
    gpu.begin_frame();
    EXPECT_EQ(clip({800, 400, 0}), glm::vec3(1, -1, 0));
}

TEST(NullGpu, MeasuresTextWithTheShellFont) {
    NullGpu gpu;
    TextMetrics small = gpu.measure_text("Orrimond", 15.0f);
    TextMetrics large = gpu.measure_text("Orrimond", 30.0f);
    EXPECT_GT(small.width, 30.0f);
    EXPECT_NEAR(large.width, 2.0f * small.width, 0.15f * small.width);
    EXPECT_GT(large.height, small.height);
    EXPECT_EQ(gpu.measure_text("", 30.0f).width, 0.0f);
}

}  // namespace
}  // namespace orr::platform
