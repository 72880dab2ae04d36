// Opens the real window under a (virtual) X display with Mesa and checks what
// the OpenGL backend draws by reading it back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gl_gpu.hpp"
#include "platform/png.hpp"
#include "platform/shell.hpp"

namespace orr::platform {
namespace {

constexpr const char* FLAT_VERTEX =
    "#version 100\n"
    "attribute vec3 position;\n"
    "attribute vec4 color0;\n"
    "uniform mat4 Model;\n"
    "uniform mat4 Projection;\n"
    "varying mediump vec4 color;\n"
    "void main() { gl_Position = Projection * Model * vec4(position, 1.0); color = color0 / 255.0; }\n";
constexpr const char* FLAT_FRAGMENT =
    "#version 100\n"
    "precision mediump float;\n"
    "uniform vec4 Tint;\n"
    "uniform sampler2D Texture;\n"
    "varying mediump vec4 color;\n"
    "void main() { gl_FragColor = Tint * color * texture2D(Texture, vec2(0.5, 0.5)); }\n";

struct Px {
    int r, g, b, a;
    bool operator==(const Px&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Px& p) {
    return os << "(" << p.r << "," << p.g << "," << p.b << "," << p.a << ")";
}
Px at(const Image& img, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = &img.pixels[(std::size_t{y} * img.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}
bool near(const Px& a, const Px& b) {
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2 && std::abs(a.a - b.a) <= 2;
}
// Row y of what was drawn into a render target (its texture rows run bottom up).
Px target_at(const Image& img, std::uint32_t x, std::uint32_t y) { return at(img, x, img.height - 1 - y); }

std::vector<Vertex> square(float x, float y, float size) {
    std::vector<Vertex> v(4);
    v[0].position = {x, y, 0};
    v[1].position = {x, y + size, 0};
    v[2].position = {x + size, y + size, 0};
    v[3].position = {x + size, y, 0};
    return v;
}

struct Findings {
    std::vector<std::string> failures;
    void expect(bool okay, std::string what) {
        if (!okay) failures.push_back(std::move(what));
    }
};

Task<Result<void>> draw_and_check(Shell& shell, Findings* f, std::string png_path) {
    Gpu& gpu = shell.gpu();
    // Checked at the first resume: other window tests sharing the display may take the focus later.
    f->expect(shell.focused(), "the new window has the keyboard focus without a window manager");
    f->expect(shell.screen_size() == glm::uvec2(1200, 680), "logical size 1200 x 680");
    f->expect(shell.display_scale() == 1.0f, "display scale 1");
    f->expect(gpu.screen_size() == glm::uvec2(1200, 680), "the screen is 1200 x 680 pixels without a read-back");

    // A 2 x 2 texture: red, green / blue, white.
    const std::vector<std::uint8_t> checker = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto tex_r = gpu.create_texture(2, 2, checker, {TextureFilter::Nearest, TextureWrap::ClampToEdge});
    if (!tex_r) co_return std::move(tex_r).error().context("texture");
    Texture& tex = *tex_r;
    auto target_r = gpu.create_render_target(128, 64);
    if (!target_r) co_return std::move(target_r).error().context("render target");
    RenderTarget& target = *target_r;

    auto material_r = gpu.create_material(FLAT_VERTEX, FLAT_FRAGMENT, {});
    if (!material_r) co_return std::move(material_r).error().context("#version 100 material");
    Material& material = *material_r;
    gpu.set_uniform(material, "Tint", glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));

    // The rewrite for drivers that refuse #version 100 must give the same picture.
    auto rewritten_r = gpu.create_material(rewrite_glsl_es_to_330(FLAT_VERTEX, false),
                                           rewrite_glsl_es_to_330(FLAT_FRAGMENT, true), {});
    if (!rewritten_r) co_return std::move(rewritten_r).error().context("rewritten material");
    Material& rewritten = *rewritten_r;
    gpu.set_uniform(rewritten, "Tint", glm::vec4(1.0f, 1.0f, 0.0f, 1.0f));

    auto additive_r = gpu.create_material(FLAT_VERTEX, FLAT_FRAGMENT, {});
    if (!additive_r) co_return std::move(additive_r).error().context("additive material");
    Material& additive = *additive_r;
    gpu.set_uniform(additive, "Tint", glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    gpu.set_material_state(additive, {.blend = true, .src = BlendFactor::One, .dst = BlendFactor::One,
                                      .depth = DepthTest::Off, .cull_back_faces = false});

    const std::vector<std::uint16_t> quad = {0, 1, 2, 0, 2, 3};
    std::vector<Vertex> mesh_vertices = square(500, 20, 50);
    for (auto& v : mesh_vertices) v.color[1] = 128, v.color[2] = 0;  // orange
    auto mesh_r = gpu.create_mesh(mesh_vertices, quad);
    if (!mesh_r) co_return std::move(mesh_r).error().context("mesh");
    Mesh& mesh = *mesh_r;
    const std::vector<std::uint8_t> red = {255, 0, 0, 255};
    auto film_r = gpu.create_texture(1, 1, red, {TextureFilter::LinearMipmapLinear, TextureWrap::Repeat});
    if (!film_r) co_return std::move(film_r).error().context("film texture");
    Texture& film = *film_r;
    for (int frame = 0; frame < 3; ++frame) {
        if (frame == 2) {
            // In place: the mesh turns cyan, the film frame magenta.
            for (auto& v : mesh_vertices) v.color[0] = 0, v.color[1] = 255, v.color[2] = 255;
            auto updated = gpu.update_mesh(mesh, mesh_vertices, quad);
            if (!updated) co_return std::move(updated).error();
            auto film_updated = gpu.update_texture(film, std::vector<std::uint8_t>{255, 0, 255, 255});
            if (!film_updated) co_return std::move(film_updated).error();
        }
        gpu.set_camera(Camera2d{&target});
        gpu.clear({0.0f, 0.0f, 0.0f, 1.0f});
        gpu.draw_quad({.texture = &tex, .source = {}, .dest = {0, 0, 32, 32}, .pivot = {}, .rotation = 0.0f,
                       .tint = {}, .flip_x = false, .flip_y = false});
        // Flipped horizontally: green, red / white, blue.
        gpu.draw_quad({.texture = &tex, .source = {}, .dest = {96, 32, 32, 32}, .pivot = {}, .rotation = 0.0f,
                       .tint = {}, .flip_x = true, .flip_y = false});
        auto drawn = gpu.draw_vertices(square(32, 0, 32), quad, {.material = &material, .texture = nullptr,
                                                                .model = glm::mat4(1.0f)});
        if (!drawn) co_return std::move(drawn).error();
        auto drawn2 = gpu.draw_vertices(square(64, 0, 32), quad, {.material = &rewritten, .texture = nullptr,
                                                                 .model = glm::mat4(1.0f)});
        if (!drawn2) co_return std::move(drawn2).error();
        gpu.fill_rect({0, 40, 8, 8}, {1.0f, 0.0f, 1.0f, 0.5f});  // half magenta over black
        gpu.draw_text("Orrimond", {10, 36}, 20.0f, {1, 1, 1, 1});

        // The screen: the render target's picture scaled by two, then a white line.
        gpu.set_camera(Camera2d{});
        gpu.clear({0.1f, 0.2f, 0.3f, 1.0f});
        gpu.draw_quad({.texture = &target.texture(), .source = {}, .dest = {0, 0, 256, 128}, .pivot = {},
                       .rotation = 0.0f, .tint = {}, .flip_x = false, .flip_y = true});
        gpu.draw_line({300, 100}, {400, 100}, 4.0f, {1, 1, 1, 1});
        gpu.draw_mesh(mesh, {});
        gpu.draw_quad({.texture = &film, .source = {}, .dest = {600, 20, 20, 20}, .pivot = {}, .rotation = 0.0f,
                       .tint = {}, .flip_x = false, .flip_y = false});
        // Rotated a quarter turn clockwise about its own top-left corner: it now lies left of it.
        gpu.draw_quad({.texture = nullptr, .source = {}, .dest = {700, 20, 40, 10}, .pivot = {0, 0},
                       .rotation = 1.5707964f, .tint = {1, 1, 0, 1}, .flip_x = false, .flip_y = false});
        // A box seen by a 3D camera, on the right half.
        gpu.set_camera(Camera3d{.position = {-100, 0, 0}, .target = {0, 0, 0}, .up = {0, 0, 1}, .fovy = 0.7f,
                                .near_plane = 2.0f, .far_plane = 30000.0f, .aspect = {}, .render_target = nullptr});
        gpu.draw_box({0, 0, 0}, {10, 10, 10}, {0.0f, 1.0f, 0.0f, 1.0f});
        // Farther and drawn later: the depth test keeps the green box in front.
        gpu.draw_box({20, 0, 0}, {30, 30, 30}, {1.0f, 0.0f, 0.0f, 1.0f});
        // Additive material over a red rectangle, back in 2D.
        gpu.set_camera(Camera2d{});
        gpu.fill_rect({800, 20, 40, 40}, {1, 0, 0, 1});
        auto added = gpu.draw_vertices(square(800, 20, 40), quad, {.material = &additive, .texture = nullptr,
                                                                  .model = glm::mat4(1.0f)});
        if (!added) co_return std::move(added).error();
        if (frame < 2) co_await next_frame();
        // Measured from one presentation to the next, read at the following resume.
        f->expect(shell.frame_time() > 0.0f && shell.frame_time() < 10.0f, "frame time measured");
    }
    f->expect(shell.clock() > 0.0, "clock runs");
    // x11-utils may be missing on a fresh machine; the title is checked where it is there.
    if (std::system("command -v xwininfo >/dev/null 2>&1") == 0)
        f->expect(std::system("xwininfo -name Orrimond >/dev/null 2>&1") == 0, "a window titled Orrimond");

    auto target_pixels_r = gpu.read_texture(target.texture());
    if (!target_pixels_r) co_return std::move(target_pixels_r).error();
    const Image& t = *target_pixels_r;
    f->expect(t.width == 128 && t.height == 64, "render target size");
    const std::vector<std::tuple<std::uint32_t, std::uint32_t, Px, const char*>> target_checks = {
        {8, 8, {255, 0, 0, 255}, "texel (0,0) red at the top left"},
        {24, 8, {0, 255, 0, 255}, "texel (1,0) green"},
        {8, 24, {0, 0, 255, 255}, "texel (0,1) blue"},
        {24, 24, {255, 255, 255, 255}, "texel (1,1) white"},
        {104, 40, {0, 255, 0, 255}, "flipped quad: green first"},
        {120, 56, {0, 0, 255, 255}, "flipped quad: blue last"},
        {48, 16, {0, 0, 255, 255}, "#version 100 material: its Tint uniform"},
        {80, 16, {255, 255, 0, 255}, "rewritten material: its own Tint"},
        {4, 44, {128, 0, 128, 255}, "alpha-blended rectangle"},
        {60, 60, {0, 0, 0, 255}, "cleared to black"},
    };
    for (const auto& [x, y, want, what] : target_checks) {
        Px got = target_at(t, x, y);
        bool close = near(got, want);
        f->expect(close, std::string(what));
        if (!close) ADD_FAILURE() << what << ": got " << got << " want " << want;
    }
    // Text: some white ink inside the text box, none outside it.
    int ink = 0, stray = 0;
    for (std::uint32_t y = 36; y < 60; ++y)
        for (std::uint32_t x = 10; x < 128; ++x) ink += target_at(t, x, y).r > 200 && target_at(t, x, y).b > 200;
    for (std::uint32_t y = 36; y < 64; ++y)
        for (std::uint32_t x = 10; x < 32; ++x) stray += target_at(t, x, y).g == 255 && target_at(t, x, y).r == 0;
    f->expect(ink > 40, "text drawn with ink: " + std::to_string(ink));
    f->expect(stray == 0, "nothing green under the text");

    auto screen_r = gpu.read_screen();
    if (!screen_r) co_return std::move(screen_r).error();
    const Image& s = *screen_r;
    f->expect(s.width == 1200 && s.height == 680, "screen read-back size");
    const std::vector<std::tuple<std::uint32_t, std::uint32_t, Px, const char*>> screen_checks = {
        {16, 16, {255, 0, 0, 255}, "screen: the target's red texel at the top left"},
        {96, 32, {0, 0, 255, 255}, "screen: the material's blue"},
        {350, 100, {255, 255, 255, 255}, "screen: thick line"},
        {350, 104, {26, 51, 77, 255}, "screen: past the line's thickness"},
        {600, 340, {0, 255, 0, 255}, "screen: box in the middle of the 3D view"},
        {600, 430, {255, 0, 0, 255}, "screen: the farther box around it"},
        {820, 40, {255, 255, 0, 255}, "screen: additive material over red"},
        {1100, 600, {26, 51, 77, 255}, "screen: clear colour"},
        {525, 45, {0, 255, 255, 255}, "screen: the updated mesh"},
        {610, 30, {255, 0, 255, 255}, "screen: the updated texture"},
        {695, 40, {255, 255, 0, 255}, "screen: rotated rectangle below and left of its pivot"},
        {720, 25, {26, 51, 77, 255}, "screen: nothing where the rectangle was before rotation"},
    };
    for (const auto& [x, y, want, what] : screen_checks) {
        Px got = at(s, x, y);
        bool close = near(got, want);
        f->expect(close, std::string(what));
        if (!close) ADD_FAILURE() << what << ": got " << got << " want " << want;
    }

    auto copy_r = gpu.create_texture(4, 4, std::vector<std::uint8_t>(64, 0));
    if (!copy_r) co_return std::move(copy_r).error();
    gpu.copy_screen_to_texture(*copy_r);
    auto copied = gpu.read_texture(*copy_r);
    if (!copied) co_return std::move(copied).error();
    f->expect(near(at(*copied, 0, 0), Px{26, 51, 77, 255}), "screen copied into a texture");

    auto screen = gpu.read_screen();
    if (!screen) co_return std::move(screen).error();
    auto captured = write_png_file(*screen, png_path);
    if (!captured) co_return std::move(captured).error();
    auto refused = write_png_file(*screen, "shots/../../escape.png");
    f->expect(!refused, "a path leaving its folder is refused");
    auto set = shell.set_clipboard_text("om-coop=1.token");
    auto got = shell.clipboard_text();
    f->expect(set && got && *got == "om-coop=1.token", "clipboard round trip");
    co_return ok();
}

TEST(Window, DrawsReadsBackAndCaptures) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("orr-window-" + std::to_string(::getpid()));
    const std::string png = (dir / "captures" / "frame.png").string();
    Findings findings;
    bool failure_seen = false;
    WindowConfig config;
    config.title = "Orrimond";
    auto result = run_window(
        config, [&](Shell& shell) { return draw_and_check(shell, &findings, png); },
        [&](const Error&) { failure_seen = true; });
    ASSERT_TRUE(result) << result.error().full();
    EXPECT_FALSE(failure_seen);
    for (const auto& what : findings.failures) ADD_FAILURE() << what;

    ASSERT_TRUE(std::filesystem::exists(png));
    EXPECT_EQ(std::system(("pngcheck -q " + png).c_str()), 0) << "pngcheck refused " << png;
    EXPECT_EQ(std::system(("identify " + png + " | grep -q 'PNG 1200x680'").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "escape.png"));
    if (!std::getenv("ORR_KEEP_WINDOW_CAPTURE")) std::filesystem::remove_all(dir);

    // One window per process.
    auto again = run_window(config, [](Shell&) -> Task<Result<void>> { co_return ok(); });
    EXPECT_FALSE(again);
}

}  // namespace
}  // namespace orr::platform
