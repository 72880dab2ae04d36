#include "render_fx/check_views.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "core/float.hpp"
#include "core/std_output.hpp"
#include "render/camera_portal/portal_views.hpp"
#include "render/world_draw.hpp"
#include "render_fx/effect_model.hpp"

namespace orr {

namespace {

std::uint8_t colour_byte(float v) { return saturating_cast<std::uint8_t>(std::clamp(v * 255.0f, 0.0f, 255.0f)); }

}  // namespace

platform::Camera3d portrait_camera(Vec3 p, float size) {
    const float s = std::max(size, 0.1f);
    platform::Camera3d camera;
    camera.position = Vec3(p.x + 120.0f * s, p.y - 140.0f * s, p.z + 80.0f * s);
    camera.target = Vec3(p.x, p.y, p.z + 35.0f * s);
    camera.up = Vec3(0.0f, 0.0f, 1.0f);
    camera.fovy = PORTRAIT_FIELD_OF_VIEW;
    camera.near_plane = 0.1f;
    camera.far_plane = 30000.0f;
    return camera;
}

platform::Camera3d begin_portrait_view(EffectFrame& frame, Vec3 point, float size) {
    platform::Gpu& gpu = frame.gpu();
    gpu.clear({0.0f, 0.0f, 0.0f, 1.0f});
    const platform::Camera3d camera = portrait_camera(point, size);
    gpu.set_camera(camera);
    begin_effect_frame_state(frame, camera.position, camera.target - camera.position, 0.0f, FogState{}, true);
    return camera;
}

Result<platform::Image> capture_effect_frame(EffectFrame& frame) {
    if (frame.queue().collecting) flush_translucent_queue(frame);
    return frame.gpu().read_screen();
}

platform::Camera3d fixed_scene_camera(const FixedCameraSpec& spec) {
    platform::Camera3d camera;
    camera.position = spec.position;
    camera.target = spec.target;
    camera.up = spec.up;
    camera.fovy = FIXED_CAMERA_FIELD_OF_VIEW;
    camera.near_plane = 2.0f;
    camera.far_plane = 20000.0f;
    return camera;
}

Result<void> render_fixed_camera_scene(EffectFrame& frame, RenderWorld& world, const FixedCameraSpec& spec,
                                       std::span<const EntityTransform> transforms) {
    // The checks render at a fixed clock.
    constexpr float TIME = 1.0f;
    platform::Gpu& gpu = frame.gpu();
    gpu.clear({0.0f, 0.0f, 0.0f, 1.0f});
    const platform::Camera3d camera = fixed_scene_camera(spec);
    gpu.set_camera(camera);
    set_view_volume(gpu.view_projection());
    Result<void> drawn = render_portal_views(gpu, world, camera, TIME, false, transforms);
    auto keep = [&](Result<void> next) {
        if (drawn && !next) drawn = std::move(next);
    };
    gpu.set_camera(camera);
    begin_scene_effects(frame, camera, TIME, world.environment.fog, false);
    keep(draw_world(gpu, world, spec.position, TIME, false, false, transforms));
    gpu.flush();
    gpu.set_depth_write(false);
    keep(draw_translucent_pass(gpu, world, spec.position, frame.queue().view_direction, TIME, false, transforms));
    gpu.flush();
    gpu.set_depth_write(true);
    Result<void> flushed = ok();
    flush_translucent_queue(frame, &flushed);
    keep(std::move(flushed));
    gpu.set_camera(platform::Camera2d{});
    return drawn;
}

EffectMeshData make_quad_mesh(EffectTexture texture, float z, Vec4 colour) {
    EffectMeshData mesh;
    const Vec3 corners[] = {{-1.0f, -1.0f, z}, {1.0f, -1.0f, z}, {1.0f, 1.0f, z}, {-1.0f, 1.0f, z}};
    const Vec2 texcoords[] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    for (std::size_t i = 0; i < 4; ++i) {
        platform::Vertex v;
        v.position = corners[i];
        v.texcoord = texcoords[i];
        for (int c = 0; c < 4; ++c) v.color[c] = colour_byte(colour[c]);
        v.normal = glm::vec4(0.0f);
        mesh.vertices.push_back(v);
    }
    mesh.indices = {0, 1, 2, 0, 2, 3};
    mesh.texture = std::move(texture);
    return mesh;
}

void draw_named_texture_quad(EffectFrame& frame, const NamedTextures& textures, std::string_view name, Vec3 a, Vec3 b,
                             Vec3 c, Vec3 d, float alpha) {
    const auto found = textures.find(name);
    if (found == textures.end()) return;
    EffectMeshData mesh;
    const Vec3 corners[] = {a, b, c, d};
    const Vec2 texcoords[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    const std::uint8_t alpha_byte = colour_byte(alpha);
    for (std::size_t i = 0; i < 4; ++i) {
        platform::Vertex v;
        v.position = corners[i];
        v.texcoord = texcoords[i];
        v.color[3] = alpha_byte;
        mesh.vertices.push_back(v);
    }
    mesh.indices = {0, 1, 2, 0, 2, 3};
    mesh.texture = found->second;
    draw_effect_model(frame, mesh, true, frame.queue().effect_time, std::clamp(alpha, 0.0f, 1.0f));
}

std::uint64_t count_changed_pixels(const platform::Image& before, const platform::Image& after) {
    const std::uint32_t w = std::min(before.width, after.width), h = std::min(before.height, after.height);
    std::uint64_t changed = 0;
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::size_t a = (std::size_t{y} * before.width + x) * 4, b = (std::size_t{y} * after.width + x) * 4;
            if (a + 3 >= before.pixels.size() || b + 3 >= after.pixels.size()) continue;
            if (before.pixels[a] != after.pixels[b] || before.pixels[a + 1] != after.pixels[b + 1] ||
                before.pixels[a + 2] != after.pixels[b + 2])
                ++changed;
        }
    return changed;
}

Result<void> judge_gameplay_zurod(const GameplayZurodProbe& probe) {
    if (probe.changed_pixels <= ZUROD_PROBE_MIN_PIXELS)
        return make_error(fmt::format("Gameplay Zurod missing after {}: {} pixels", probe.label, probe.changed_pixels));
    if (probe.print)
        report_line(StdStream::Out, fmt::format("PASS gameplay Zurod after {}: {} pixels\n", probe.label,
                                                probe.changed_pixels));
    return {};
}

Result<void> probe_gameplay_zurod(EffectFrame& frame, GameplayZurodProbe& probe, ZurodProbeSubject& subject) {
    platform::Gpu& gpu = frame.gpu();
    subject.reset_player_state();
    begin_portrait_view(frame, Vec3(0.0f), 1.0f);
    subject.set_character_view(frame, FogState{}, subject.player_position() + Vec3(0.0f, 0.0f, 48.0f));
    gpu.flush();
    probe.baseline = TRY(gpu.read_screen());
    Result<void> drawn = subject.draw_character_powers(frame);
    if (frame.queue().collecting) flush_translucent_queue(frame);
    gpu.flush();
    const platform::Image after = TRY(gpu.read_screen());
    TRY(std::move(drawn));
    probe.changed_pixels = count_changed_pixels(probe.baseline, after);
    TRY(judge_gameplay_zurod(probe));
    gpu.set_camera(platform::Camera2d{});
    return {};
}

}  // namespace orr
