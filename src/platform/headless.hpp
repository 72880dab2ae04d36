// The shell without a window: scripted input per frame, a fixed frame time and
// a null GPU, so frame logic and asset loading run in unit tests.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell.hpp"

namespace orr::platform {

class ShellFont;

// Resources keep their sizes and are checked like the real ones; nothing is
// drawn, and read-backs give transparent black of the right size.
class NullGpu final : public Gpu {
public:
    explicit NullGpu(glm::uvec2 screen_size = {1200, 680}, TextureFilter default_filter = TextureFilter::Linear);
    ~NullGpu() override;

    void set_screen_size(glm::uvec2 size) { screen_ = size; }
    std::size_t live_textures() const { return textures_.size(); }
    std::size_t live_meshes() const { return meshes_.size(); }
    std::size_t live_render_targets() const { return targets_.size(); }
    std::size_t live_materials() const { return materials_.size(); }
    // The filter a texture was last given.
    std::optional<TextureFilter> texture_filter(const Texture& texture) const;
    // Starts a frame: screen target, default 2D camera.
    void begin_frame();

    Result<Texture> create_texture(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba,
                                   const TextureOptions& options = {}) override;
    Result<void> update_texture(const Texture& texture, std::span<const std::uint8_t> rgba) override;
    void set_texture_filter(const Texture& texture, TextureFilter filter) override;
    Result<Image> read_texture(const Texture& texture) override;
    std::uint32_t max_texture_size() const override { return 16384; }
    Result<Mesh> create_mesh(std::span<const Vertex> vertices, std::span<const std::uint16_t> indices) override;
    Result<void> update_mesh(Mesh& mesh, std::span<const Vertex> vertices,
                             std::span<const std::uint16_t> indices) override;
    Result<RenderTarget> create_render_target(std::uint32_t width, std::uint32_t height) override;
    Result<Material> create_material(std::string_view vertex_source, std::string_view fragment_source,
                                     const MaterialState& state) override;
    void set_uniform(const Material& material, std::string_view name, const UniformValue& value) override;
    void set_sampler(const Material& material, std::string_view name, const Texture* texture) override;
    void set_material_state(const Material& material, const MaterialState& state) override;
    void set_camera(const Camera& camera) override;
    glm::mat4 view_projection() const override { return view_projection_; }
    void clear(const Color&) override {}
    void clear_depth() override {}
    void set_depth_write(bool) override {}
    void draw_quad(const QuadDraw&) override {}
    void fill_rect(const Rect&, const Color&) override {}
    void draw_line(glm::vec2, glm::vec2, float, const Color&) override {}
    void draw_box(glm::vec3, glm::vec3, const Color&) override {}
    Result<void> draw_vertices(std::span<const Vertex> vertices, std::span<const std::uint16_t> indices,
                               const DrawState& state) override;
    void draw_mesh(const Mesh&, const DrawState&) override {}
    Result<void> draw_mesh_indices(const Mesh& mesh, std::span<const std::uint16_t> indices,
                                   const DrawState& state) override;
    void draw_text(std::string_view, glm::vec2, float, const Color&) override {}
    TextMetrics measure_text(std::string_view utf8, float size) override;
    void flush() override {}
    Result<Image> read_screen() override;
    glm::uvec2 screen_size() const override { return screen_; }
    void copy_screen_to_texture(const Texture&) override {}

protected:
    void release_texture(std::uint32_t id) override { textures_.erase(id); }
    void release_mesh(std::uint32_t id) override { meshes_.erase(id); }
    void release_render_target(std::uint32_t id) override { targets_.erase(id); }
    void release_material(std::uint32_t id) override { materials_.erase(id); }

private:
    struct TextureInfo {
        std::uint32_t width, height;
        TextureFilter filter;
    };
    ThreadCheck thread_;
    glm::uvec2 screen_;
    TextureFilter default_filter_;
    glm::mat4 view_projection_{1.0f};
    std::uint32_t next_id_ = 1;
    std::map<std::uint32_t, TextureInfo> textures_;
    std::map<std::uint32_t, std::uint32_t> meshes_;
    std::map<std::uint32_t, glm::uvec2> targets_;
    std::map<std::uint32_t, MaterialState> materials_;
    std::unique_ptr<ShellFont> font_;
    bool font_tried_ = false;
};

struct HeadlessConfig {
    WindowConfig window{};
    float frame_time = 1.0f / 60.0f;
    float display_scale = 1.0f;
};

class HeadlessShell final : public Shell {
public:
    explicit HeadlessShell(HeadlessConfig config = {});
    ~HeadlessShell() override;

    // Input delivered before the resume of frame `frame` (0 is the first).
    void script(std::uint64_t frame, std::vector<InputEvent> events);
    // A close request (the window's close button) before that frame.
    void script_close(std::uint64_t frame);
    void set_pad(std::uint32_t user_index, std::optional<PadState> state);

    // Runs the entry one resume per frame until it finishes or `max_frames`
    // frames ran ("Frame limit reached"); returns the number of frames.
    Result<std::uint64_t> run(const WindowEntry& entry, std::uint64_t max_frames);

    // What the entry left the window with.
    bool cursor_visible() const { return cursor_visible_; }
    bool quit_prevented() const { return prevent_quit_; }
    NullGpu& null_gpu() { return gpu_; }

    float frame_time() const override;
    double clock() const override;
    const InputState& input() const override;
    bool focused() const override;
    void set_cursor_grabbed(bool grabbed) override;
    void set_cursor_visible(bool visible) override;
    Result<void> set_clipboard_text(std::string_view utf8) override;
    Result<std::string> clipboard_text() override;
    float display_scale() const override;
    glm::uvec2 screen_size() const override;
    void request_window_size(std::uint32_t width, std::uint32_t height) override;
    void set_fullscreen(bool fullscreen) override;
    bool fullscreen() const override;
    void prevent_quit() override;
    bool quit_requested() const override;
    std::optional<PadState> pad_state(std::uint32_t user_index) override;
    Gpu& gpu() override;

private:
    struct Loop;
    ThreadCheck thread_;
    HeadlessConfig config_;
    std::multimap<std::uint64_t, InputEvent> script_;
    std::multimap<std::uint64_t, bool> closes_;
    std::optional<PadState> pads_[PAD_COUNT];
    InputState input_;
    NullGpu gpu_;
    glm::uvec2 screen_;
    std::uint64_t frame_ = 0;
    bool started_ = false;
    bool cursor_visible_ = true;
    bool fullscreen_ = false;
    bool prevent_quit_ = false;
    bool quit_requested_ = false;
    std::string clipboard_;
};

}  // namespace orr::platform
