// A null GPU that keeps the 2D draws of a frame, so that tests can check where
// overlays put their quads and rectangles.
#pragma once

#include <vector>

#include "platform/headless.hpp"

namespace orr::test {

class RecordingGpu final : public platform::Gpu {
public:
    explicit RecordingGpu(glm::uvec2 screen = {800, 600}) : inner_(screen) {}

    struct Fill {
        platform::Rect rect;
        platform::Color color;
    };
    std::vector<platform::QuadDraw> quads;
    std::vector<Fill> fills;
    void clear_log() {
        quads.clear();
        fills.clear();
    }
    platform::NullGpu& inner() { return inner_; }

    Result<platform::Texture> create_texture(std::uint32_t w, std::uint32_t h, std::span<const std::uint8_t> rgba,
                                             const platform::TextureOptions& = {}) override {
        TRY(platform::check_texture_data(w, h, rgba.size(), max_texture_size()));
        return make_texture(next_++, w, h);
    }
    Result<void> update_texture(const platform::Texture&, std::span<const std::uint8_t>) override { return ok(); }
    void set_texture_filter(const platform::Texture&, platform::TextureFilter) override {}
    Result<platform::Image> read_texture(const platform::Texture& t) override {
        return platform::Image{t.width(), t.height(), std::vector<std::uint8_t>(std::size_t{t.width()} * t.height() * 4)};
    }
    std::uint32_t max_texture_size() const override { return inner_.max_texture_size(); }
    Result<platform::Mesh> create_mesh(std::span<const platform::Vertex> v, std::span<const std::uint16_t> i) override {
        return make_mesh(next_++, static_cast<std::uint32_t>(v.size()), static_cast<std::uint32_t>(i.size()));
    }
    Result<void> update_mesh(platform::Mesh&, std::span<const platform::Vertex>, std::span<const std::uint16_t>) override {
        return ok();
    }
    Result<platform::RenderTarget> create_render_target(std::uint32_t, std::uint32_t) override {
        return make_error("No render targets in the recording GPU");
    }
    Result<platform::Material> create_material(std::string_view, std::string_view, const platform::MaterialState&) override {
        return make_material(next_++);
    }
    void set_uniform(const platform::Material&, std::string_view, const platform::UniformValue&) override {}
    void set_sampler(const platform::Material&, std::string_view, const platform::Texture*) override {}
    void set_material_state(const platform::Material&, const platform::MaterialState&) override {}
    void set_camera(const platform::Camera&) override {}
    glm::mat4 view_projection() const override { return glm::mat4(1.0f); }
    void clear(const platform::Color&) override {}
    void clear_depth() override {}
    void set_depth_write(bool) override {}
    void draw_quad(const platform::QuadDraw& quad) override { quads.push_back(quad); }
    void fill_rect(const platform::Rect& rect, const platform::Color& color) override { fills.push_back({rect, color}); }
    void draw_line(glm::vec2, glm::vec2, float, const platform::Color&) override {}
    void draw_box(glm::vec3, glm::vec3, const platform::Color&) override {}
    Result<void> draw_vertices(std::span<const platform::Vertex>, std::span<const std::uint16_t>,
                               const platform::DrawState&) override {
        return ok();
    }
    void draw_mesh(const platform::Mesh&, const platform::DrawState&) override {}
    Result<void> draw_mesh_indices(const platform::Mesh&, std::span<const std::uint16_t>,
                                   const platform::DrawState&) override {
        return ok();
    }
    void draw_text(std::string_view, glm::vec2, float, const platform::Color&) override {}
    platform::TextMetrics measure_text(std::string_view utf8, float size) override { return inner_.measure_text(utf8, size); }
    glm::uvec2 screen_size() const override { return inner_.screen_size(); }
    void flush() override {}
    Result<platform::Image> read_screen() override { return inner_.read_screen(); }
    void copy_screen_to_texture(const platform::Texture&) override {}

protected:
    void release_texture(std::uint32_t) override {}
    void release_mesh(std::uint32_t) override {}
    void release_render_target(std::uint32_t) override {}
    void release_material(std::uint32_t) override {}

private:
    platform::NullGpu inner_;
    std::uint32_t next_ = 1;
};

}  // namespace orr::test
