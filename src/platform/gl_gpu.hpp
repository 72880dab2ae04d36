// OpenGL 3.3 core implementation of Gpu. Internal to the platform layer; the
// header names no GL type so the shell can include it freely.
#pragma once

#include <memory>

#include "platform/gpu.hpp"
#include "platform/types.hpp"

namespace orr::platform {

class GlGpu final : public Gpu {
public:
    // Needs a current OpenGL 3.3 core context on this thread.
    static Result<std::unique_ptr<GlGpu>> create(const WindowConfig& config);
    ~GlGpu() override;

    // Starts a frame on the screen with the default 2D camera.
    void begin_frame(glm::uvec2 drawable_size, glm::uvec2 logical_size);
    // Sends what is batched before the frame is presented.
    void end_frame();

    Result<Texture> create_texture(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba,
                                   const TextureOptions& options = {}) override;
    Result<void> update_texture(const Texture& texture, std::span<const std::uint8_t> rgba) override;
    void set_texture_filter(const Texture& texture, TextureFilter filter) override;
    Result<Image> read_texture(const Texture& texture) override;
    std::uint32_t max_texture_size() const override;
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
    glm::mat4 view_projection() const override;
    void clear(const Color& color) override;
    void clear_depth() override;
    void set_depth_write(bool enabled) override;
    void draw_quad(const QuadDraw& quad) override;
    void fill_rect(const Rect& rect, const Color& color) override;
    void draw_line(glm::vec2 from, glm::vec2 to, float thickness, const Color& color) override;
    void draw_box(glm::vec3 centre, glm::vec3 size, const Color& color) override;
    Result<void> draw_vertices(std::span<const Vertex> vertices, std::span<const std::uint16_t> indices,
                               const DrawState& state) override;
    void draw_mesh(const Mesh& mesh, const DrawState& state) override;
    void begin_fragment_count() override;
    std::optional<std::uint64_t> end_fragment_count() override;
    void set_rasterizer_discard(bool enabled) override;
    Result<void> draw_mesh_indices(const Mesh& mesh, std::span<const std::uint16_t> indices,
                                   const DrawState& state) override;
    void draw_text(std::string_view utf8, glm::vec2 position, float size, const Color& color) override;
    TextMetrics measure_text(std::string_view utf8, float size) override;
    void flush() override;
    Result<Image> read_screen() override;
    glm::uvec2 screen_size() const override;
    void copy_screen_to_texture(const Texture& texture) override;

protected:
    void release_texture(std::uint32_t id) override;
    void release_mesh(std::uint32_t id) override;
    void release_render_target(std::uint32_t id) override;
    void release_material(std::uint32_t id) override;

private:
    struct State;
    explicit GlGpu(std::unique_ptr<State> state);
    std::unique_ptr<State> s_;
};

// Rewrites GLSL ES 1.00 to `#version 330 core` for drivers that refuse
// `#version 100`: attribute/varying become in/out, texture2D texture, and
// gl_FragColor an output variable.
std::string rewrite_glsl_es_to_330(std::string_view source, bool fragment);

}  // namespace orr::platform
