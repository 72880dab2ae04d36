#include "platform/headless.hpp"

#include <fmt/format.h>

#include "platform/font.hpp"
#include "platform/frame_loop.hpp"

namespace orr::platform {

#define ORR_MAIN_THREAD() thread_.check(__func__)

// ---- NullGpu

NullGpu::NullGpu(glm::uvec2 screen_size, TextureFilter default_filter)
    : screen_(screen_size), default_filter_(default_filter) {
    begin_frame();
}
NullGpu::~NullGpu() = default;

void NullGpu::begin_frame() { set_camera(Camera2d{}); }

std::optional<TextureFilter> NullGpu::texture_filter(const Texture& texture) const {
    auto it = textures_.find(texture.id());
    if (it == textures_.end()) return std::nullopt;
    return it->second.filter;
}

Result<Texture> NullGpu::create_texture(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba,
                                        const TextureOptions& options) {
    ORR_MAIN_THREAD();
    TRY(check_texture_data(width, height, rgba.size(), max_texture_size()));
    std::uint32_t id = next_id_++;
    textures_[id] = {width, height, options.filter.value_or(default_filter_)};
    return make_texture(id, width, height);
}

Result<void> NullGpu::update_texture(const Texture& texture, std::span<const std::uint8_t> rgba) {
    ORR_MAIN_THREAD();
    return check_texture_data(texture.width(), texture.height(), rgba.size(), max_texture_size());
}

void NullGpu::set_texture_filter(const Texture& texture, TextureFilter filter) {
    ORR_MAIN_THREAD();
    if (auto it = textures_.find(texture.id()); it != textures_.end()) it->second.filter = filter;
}

Result<Image> NullGpu::read_texture(const Texture& texture) {
    ORR_MAIN_THREAD();
    Image image{texture.width(), texture.height(), {}};
    image.pixels.assign(std::size_t{image.width} * image.height * 4, 0);
    return image;
}

Result<Mesh> NullGpu::create_mesh(std::span<const Vertex> vertices, std::span<const std::uint16_t> indices) {
    ORR_MAIN_THREAD();
    TRY(check_mesh_data(vertices, indices));
    std::uint32_t id = next_id_++;
    meshes_[id] = static_cast<std::uint32_t>(vertices.size());
    return make_mesh(id, static_cast<std::uint32_t>(vertices.size()), static_cast<std::uint32_t>(indices.size()));
}

Result<void> NullGpu::update_mesh(Mesh& mesh, std::span<const Vertex> vertices,
                                  std::span<const std::uint16_t> indices) {
    ORR_MAIN_THREAD();
    TRY(check_mesh_data(vertices, indices));
    set_mesh_counts(mesh, static_cast<std::uint32_t>(vertices.size()), static_cast<std::uint32_t>(indices.size()));
    return ok();
}

Result<RenderTarget> NullGpu::create_render_target(std::uint32_t width, std::uint32_t height) {
    ORR_MAIN_THREAD();
    if (width == 0 || height == 0 || width > max_texture_size() || height > max_texture_size())
        return make_error(fmt::format("Invalid render target size {} x {}", width, height));
    std::uint32_t tex = next_id_++;
    textures_[tex] = {width, height, TextureFilter::Linear};
    std::uint32_t id = next_id_++;
    targets_[id] = {width, height};
    return make_render_target(id, make_texture(tex, width, height));
}

Result<Material> NullGpu::create_material(std::string_view vertex_source, std::string_view fragment_source,
                                          const MaterialState& state) {
    ORR_MAIN_THREAD();
    if (vertex_source.empty() || fragment_source.empty()) return make_error("Empty shader source");
    std::uint32_t id = next_id_++;
    materials_[id] = state;
    return make_material(id);
}

void NullGpu::set_uniform(const Material&, std::string_view, const UniformValue&) { ORR_MAIN_THREAD(); }
void NullGpu::set_sampler(const Material&, std::string_view, const Texture*) { ORR_MAIN_THREAD(); }
void NullGpu::set_material_state(const Material& material, const MaterialState& state) {
    ORR_MAIN_THREAD();
    if (auto it = materials_.find(material.id()); it != materials_.end()) it->second = state;
}

void NullGpu::set_camera(const Camera& camera) {
    auto target_size = [&](const RenderTarget* t) {
        return t ? glm::vec2(t->width(), t->height()) : glm::vec2(screen_);
    };
    if (auto* c2 = std::get_if<Camera2d>(&camera)) {
        glm::vec2 s = target_size(c2->target);
        view_projection_ = glm::mat4(1.0f);
        view_projection_[0][0] = 2.0f / s.x;
        view_projection_[1][1] = -2.0f / s.y;
        view_projection_[3][0] = -1.0f;
        view_projection_[3][1] = 1.0f;
    } else if (auto* c3 = std::get_if<Camera3d>(&camera)) {
        glm::vec2 s = target_size(c3->render_target);
        view_projection_ = camera_view_projection(*c3, s.y > 0.0f ? s.x / s.y : 1.0f);
    } else {
        view_projection_ = std::get<CameraMatrix>(camera).view_projection;
    }
}

Result<void> NullGpu::draw_vertices(std::span<const Vertex> vertices, std::span<const std::uint16_t> indices,
                                    const DrawState&) {
    ORR_MAIN_THREAD();
    return check_mesh_data(vertices, indices);
}

Result<void> NullGpu::draw_mesh_indices(const Mesh& mesh, std::span<const std::uint16_t> indices, const DrawState&) {
    ORR_MAIN_THREAD();
    return check_mesh_indices(mesh.vertex_count(), indices);
}

TextMetrics NullGpu::measure_text(std::string_view utf8, float size) {
    ORR_MAIN_THREAD();
    if (!font_tried_) {
        font_tried_ = true;
        if (auto f = ShellFont::open(); f) font_ = std::move(*f);
    }
    if (!font_) return {};
    return font_->measure(utf8, size);
}

Result<Image> NullGpu::read_screen() {
    ORR_MAIN_THREAD();
    Image image{screen_.x, screen_.y, {}};
    image.pixels.assign(std::size_t{image.width} * image.height * 4, 0);
    return image;
}

// ---- HeadlessShell

HeadlessShell::HeadlessShell(HeadlessConfig config)
    : config_(std::move(config)),
      gpu_({config_.window.width, config_.window.height}, config_.window.default_filter),
      screen_(config_.window.width, config_.window.height),
      fullscreen_(config_.window.fullscreen) {}

HeadlessShell::~HeadlessShell() = default;

void HeadlessShell::script(std::uint64_t frame, std::vector<InputEvent> events) {
    for (auto& e : events) script_.emplace(frame, std::move(e));
}
void HeadlessShell::script_close(std::uint64_t frame) { closes_.emplace(frame, true); }
void HeadlessShell::set_pad(std::uint32_t user_index, std::optional<PadState> state) {
    if (user_index < PAD_COUNT) pads_[user_index] = state;
}

// The loop's view of the scripted window.
struct HeadlessShell::Loop {
    HeadlessShell& shell;
    std::uint64_t max_frames;
    std::uint64_t next = 0;  // the frame about to run

    bool frame_allowed() const { return next < max_frames; }
    bool collect_events() {
        shell.frame_ = next;
        shell.input_.begin_frame();
        auto [first, last] = shell.script_.equal_range(next);
        for (auto it = first; it != last; ++it) shell.input_.apply(it->second);
        return shell.closes_.contains(next);
    }
    bool quit_prevented() const { return shell.prevent_quit_; }
    void raise_quit_request() { shell.quit_requested_ = true; }
    void begin_frame() {
        shell.gpu_.begin_frame();
        ++next;
    }
    void present() {}
};

Result<std::uint64_t> HeadlessShell::run(const WindowEntry& entry, std::uint64_t max_frames) {
    ORR_MAIN_THREAD();
    if (started_) return make_error("The shell runs one entry per process");
    started_ = true;
    Loop loop{*this, max_frames};
    TRY(detail::run_frame_loop(*this, loop, entry, {}));
    return loop.next;
}

float HeadlessShell::frame_time() const {
    ORR_MAIN_THREAD();
    return config_.frame_time;
}
double HeadlessShell::clock() const {
    ORR_MAIN_THREAD();
    return static_cast<double>(frame_) * static_cast<double>(config_.frame_time);
}
const InputState& HeadlessShell::input() const {
    ORR_MAIN_THREAD();
    return input_;
}
bool HeadlessShell::focused() const {
    ORR_MAIN_THREAD();
    return input_.focused();
}
void HeadlessShell::set_cursor_grabbed(bool grabbed) {
    ORR_MAIN_THREAD();
    input_.set_grabbed(grabbed);
}
void HeadlessShell::set_cursor_visible(bool visible) {
    ORR_MAIN_THREAD();
    cursor_visible_ = visible;
}
Result<void> HeadlessShell::set_clipboard_text(std::string_view utf8) {
    ORR_MAIN_THREAD();
    clipboard_ = utf8;
    return ok();
}
Result<std::string> HeadlessShell::clipboard_text() {
    ORR_MAIN_THREAD();
    return clipboard_;
}
float HeadlessShell::display_scale() const {
    ORR_MAIN_THREAD();
    return config_.display_scale;
}
glm::uvec2 HeadlessShell::screen_size() const {
    ORR_MAIN_THREAD();
    return screen_;
}
void HeadlessShell::request_window_size(std::uint32_t width, std::uint32_t height) {
    ORR_MAIN_THREAD();
    float scale = config_.display_scale > 0.0f ? config_.display_scale : 1.0f;
    auto logical = [&](std::uint32_t v) {
        float l = static_cast<float>(v) / scale;
        if (!(l >= 1.0f)) return 1u;
        if (l >= 4294967040.0f) return UINT32_MAX;
        return static_cast<std::uint32_t>(l);
    };
    screen_ = {logical(width), logical(height)};
    gpu_.set_screen_size(screen_);
}
void HeadlessShell::set_fullscreen(bool fullscreen) {
    ORR_MAIN_THREAD();
    fullscreen_ = fullscreen;
}
bool HeadlessShell::fullscreen() const {
    ORR_MAIN_THREAD();
    return fullscreen_;
}
void HeadlessShell::prevent_quit() {
    ORR_MAIN_THREAD();
    prevent_quit_ = true;
}
bool HeadlessShell::quit_requested() const {
    ORR_MAIN_THREAD();
    return quit_requested_;
}
std::optional<PadState> HeadlessShell::pad_state(std::uint32_t user_index) {
    ORR_MAIN_THREAD();
    if (user_index >= PAD_COUNT) return std::nullopt;
    return pads_[user_index];
}
Gpu& HeadlessShell::gpu() {
    ORR_MAIN_THREAD();
    return gpu_;
}

}  // namespace orr::platform
