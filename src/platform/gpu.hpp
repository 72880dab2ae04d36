// The drawing half of the shell: GPU resources (textures, meshes, render
// targets, shader materials) and immediate 2D/3D drawing with the shell's own
// TrueType font. Two implementations: OpenGL 3.3 core in the window, and a
// null one for headless runs whose resources keep their sizes but draw nothing.
// Every call belongs to the main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "core/error.hpp"
#include "platform/types.hpp"

namespace orr::platform {

class Gpu;

// The one vertex layout. Colour bytes reach shaders unnormalised (0..255) as
// the attribute `color0`; the others are `position`, `texcoord` and `normal`.
struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec2 texcoord{0.0f};
    std::uint8_t color[4] = {255, 255, 255, 255};
    glm::vec4 normal{0.0f};
};
static_assert(sizeof(Vertex) == 40);

// Blend factors, in the order the material tables number them.
enum class BlendFactor : std::uint8_t {
    Zero,
    One,
    SrcColor,
    OneMinusSrcColor,
    DstColor,
    OneMinusDstColor,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstAlpha,
    OneMinusDstAlpha,
};

enum class DepthTest : std::uint8_t { Off, Less, LessEqual, Equal, Always };

struct MaterialState {
    bool blend = false;
    BlendFactor src = BlendFactor::One;
    BlendFactor dst = BlendFactor::Zero;
    DepthTest depth = DepthTest::LessEqual;
    bool cull_back_faces = false;  // front faces are counter-clockwise
    bool operator==(const MaterialState&) const = default;
};

using UniformValue = std::variant<float, glm::vec2, glm::vec3, glm::vec4, glm::mat4>;

// Owning handles. Each returns its resource to the Gpu that made it when
// destroyed, so they must not outlive that Gpu.
class Texture {
public:
    Texture() = default;
    Texture(Texture&& o) noexcept { *this = std::move(o); }
    Texture& operator=(Texture&& o) noexcept;
    ~Texture();
    bool valid() const { return owner_ != nullptr; }
    std::uint32_t id() const { return id_; }
    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }

private:
    friend class Gpu;
    Texture(Gpu* owner, std::uint32_t id, std::uint32_t w, std::uint32_t h) : owner_(owner), id_(id), width_(w), height_(h) {}
    Gpu* owner_ = nullptr;
    std::uint32_t id_ = 0;
    std::uint32_t width_ = 0, height_ = 0;
};

class Mesh {
public:
    Mesh() = default;
    Mesh(Mesh&& o) noexcept { *this = std::move(o); }
    Mesh& operator=(Mesh&& o) noexcept;
    ~Mesh();
    bool valid() const { return owner_ != nullptr; }
    std::uint32_t id() const { return id_; }
    std::uint32_t vertex_count() const { return vertex_count_; }
    std::uint32_t index_count() const { return index_count_; }

private:
    friend class Gpu;
    Mesh(Gpu* owner, std::uint32_t id, std::uint32_t v, std::uint32_t i) : owner_(owner), id_(id), vertex_count_(v), index_count_(i) {}
    Gpu* owner_ = nullptr;
    std::uint32_t id_ = 0;
    std::uint32_t vertex_count_ = 0, index_count_ = 0;
};

// An off-screen colour texture (RGBA8, linear, no mipmaps) with a depth buffer.
class RenderTarget {
public:
    RenderTarget() = default;
    RenderTarget(RenderTarget&& o) noexcept { *this = std::move(o); }
    RenderTarget& operator=(RenderTarget&& o) noexcept;
    ~RenderTarget();
    bool valid() const { return owner_ != nullptr; }
    std::uint32_t id() const { return id_; }
    const Texture& texture() const { return texture_; }
    std::uint32_t width() const { return texture_.width(); }
    std::uint32_t height() const { return texture_.height(); }

private:
    friend class Gpu;
    RenderTarget(Gpu* owner, std::uint32_t id, Texture texture) : owner_(owner), id_(id), texture_(std::move(texture)) {}
    Gpu* owner_ = nullptr;
    std::uint32_t id_ = 0;
    Texture texture_;
};

// A compiled program with its own uniform values and pipeline state. The
// shell supplies `Model`, `Projection` (the camera's view-projection) and the
// sampler `Texture` at each draw.
class Material {
public:
    Material() = default;
    Material(Material&& o) noexcept { *this = std::move(o); }
    Material& operator=(Material&& o) noexcept;
    ~Material();
    bool valid() const { return owner_ != nullptr; }
    std::uint32_t id() const { return id_; }

private:
    friend class Gpu;
    Material(Gpu* owner, std::uint32_t id) : owner_(owner), id_(id) {}
    Gpu* owner_ = nullptr;
    std::uint32_t id_ = 0;
};

struct TextureOptions {
    std::optional<TextureFilter> filter;  // the window's default filter when empty
    TextureWrap wrap = TextureWrap::ClampToEdge;
};

// Pixel units, origin at the top left, y down, over the target (the screen's
// logical size when there is none).
struct Camera2d {
    const RenderTarget* target = nullptr;
};

struct Camera3d {
    glm::vec3 position{0.0f};
    glm::vec3 target{1.0f, 0.0f, 0.0f};
    glm::vec3 up{0.0f, 0.0f, 1.0f};
    float fovy = 1.0f;  // vertical field of view, radians
    float near_plane = 1.0f;
    float far_plane = 1000.0f;
    std::optional<float> aspect;  // the target's width / height when empty
    const RenderTarget* render_target = nullptr;
};

// A camera given by its whole view-projection matrix (portals, mirrors).
struct CameraMatrix {
    glm::mat4 view_projection{1.0f};
    const RenderTarget* render_target = nullptr;
};

using Camera = std::variant<Camera2d, Camera3d, CameraMatrix>;

// Right-handed look-at with an OpenGL perspective (depth -1..1).
glm::mat4 camera_view_projection(const Camera3d& camera, float target_aspect);

// A textured quad. `source` in texels (empty: the whole texture); `pivot`
// relative to the destination's top-left corner; `rotation` in radians,
// clockwise on screen.
struct QuadDraw {
    const Texture* texture = nullptr;
    Rect source{};
    Rect dest{};
    glm::vec2 pivot{0.0f, 0.0f};
    float rotation = 0.0f;
    Color tint{};
    bool flip_x = false;
    bool flip_y = false;
};

struct DrawState {
    const Material* material = nullptr;  // the shell's own textured material when null
    const Texture* texture = nullptr;    // white when null
    glm::mat4 model{1.0f};
};

// The size of one line of text in the shell font.
struct TextMetrics {
    float width = 0.0f;
    float height = 0.0f;  // line height
};

class Gpu {
public:
    virtual ~Gpu() = default;

    // RGBA8 rows, top first. Sizes from 1 to max_texture_size().
    virtual Result<Texture> create_texture(std::uint32_t width, std::uint32_t height,
                                           std::span<const std::uint8_t> rgba,
                                           const TextureOptions& options = {}) = 0;
    virtual Result<void> update_texture(const Texture& texture, std::span<const std::uint8_t> rgba) = 0;
    virtual void set_texture_filter(const Texture& texture, TextureFilter filter) = 0;
    // The texture's pixels, row 0 first (for a render target, the bottom row of
    // what was drawn).
    virtual Result<Image> read_texture(const Texture& texture) = 0;
    virtual std::uint32_t max_texture_size() const = 0;

    // Indices below the vertex count, a multiple of three.
    virtual Result<Mesh> create_mesh(std::span<const Vertex> vertices, std::span<const std::uint16_t> indices) = 0;
    virtual Result<void> update_mesh(Mesh& mesh, std::span<const Vertex> vertices,
                                     std::span<const std::uint16_t> indices) = 0;

    virtual Result<RenderTarget> create_render_target(std::uint32_t width, std::uint32_t height) = 0;

    // GLSL ES 1.00 sources are used as given; a driver that refuses them gets
    // a `#version 330 core` rewrite. Materials of equal sources share one
    // compiled program but keep their own uniform values, uploaded at each
    // draw: a uniform a material never set may show another one's value.
    // Setting a value a material already holds costs no batch break.
    virtual Result<Material> create_material(std::string_view vertex_source, std::string_view fragment_source,
                                             const MaterialState& state) = 0;
    // Unknown or unused names are ignored, as the driver does.
    virtual void set_uniform(const Material& material, std::string_view name, const UniformValue& value) = 0;
    // An extra sampler (units after the shell's own `Texture`); null clears it.
    virtual void set_sampler(const Material& material, std::string_view name, const Texture* texture) = 0;
    virtual void set_material_state(const Material& material, const MaterialState& state) = 0;

    // Frame drawing. Every frame starts on the screen with the default 2D camera.
    virtual void set_camera(const Camera& camera) = 0;
    virtual glm::mat4 view_projection() const = 0;
    virtual void clear(const Color& color) = 0;
    virtual void clear_depth() = 0;
    virtual void set_depth_write(bool enabled) = 0;

    virtual void draw_quad(const QuadDraw& quad) = 0;
    virtual void fill_rect(const Rect& rect, const Color& color) = 0;
    virtual void draw_line(glm::vec2 from, glm::vec2 to, float thickness, const Color& color) = 0;
    virtual void draw_box(glm::vec3 centre, glm::vec3 size, const Color& color) = 0;
    virtual Result<void> draw_vertices(std::span<const Vertex> vertices, std::span<const std::uint16_t> indices,
                                       const DrawState& state) = 0;
    virtual void draw_mesh(const Mesh& mesh, const DrawState& state) = 0;
    // The mesh's vertices with other indices (a visible part, a sorted
    // order): only the indices travel, through a buffer reused draw to draw.
    virtual Result<void> draw_mesh_indices(const Mesh& mesh, std::span<const std::uint16_t> indices,
                                           const DrawState& state) = 0;

    // One line of UTF-8 text in the shell's font, `size` pixels high, its top
    // left at `position`.
    virtual void draw_text(std::string_view utf8, glm::vec2 position, float size, const Color& color) = 0;
    virtual TextMetrics measure_text(std::string_view utf8, float size) = 0;

    // The screen's size in pixels: what the screen camera draws into and what
    // read_screen returns, without reading anything back.
    virtual glm::uvec2 screen_size() const = 0;

    // Measurements for the benchmarks. Fragment shader runs between the two
    // calls (none where the driver cannot count them); rasterisation switched
    // off so that only the cost of submitting draws remains.
    virtual void begin_fragment_count() {}
    virtual std::optional<std::uint64_t> end_fragment_count() { return std::nullopt; }
    virtual void set_rasterizer_discard(bool) {}

    // Sends batched drawing to the driver.
    virtual void flush() = 0;
    // The frame drawn so far on the screen, rows top first.
    virtual Result<Image> read_screen() = 0;
    // Copies the screen's lower-left corner into the texture (as much as fits).
    virtual void copy_screen_to_texture(const Texture& texture) = 0;

protected:
    Texture make_texture(std::uint32_t id, std::uint32_t w, std::uint32_t h) { return Texture(this, id, w, h); }
    Mesh make_mesh(std::uint32_t id, std::uint32_t v, std::uint32_t i) { return Mesh(this, id, v, i); }
    RenderTarget make_render_target(std::uint32_t id, Texture t) { return RenderTarget(this, id, std::move(t)); }
    Material make_material(std::uint32_t id) { return Material(this, id); }
    static void set_mesh_counts(Mesh& m, std::uint32_t v, std::uint32_t i) {
        m.vertex_count_ = v;
        m.index_count_ = i;
    }

    friend class Texture;
    friend class Mesh;
    friend class RenderTarget;
    friend class Material;
    virtual void release_texture(std::uint32_t id) = 0;
    virtual void release_mesh(std::uint32_t id) = 0;
    virtual void release_render_target(std::uint32_t id) = 0;
    virtual void release_material(std::uint32_t id) = 0;
};

// Turns an RGBA8 image upside down in its own buffer: row y swaps with row
// height - 1 - y; an odd height's middle row stays.
void flip_rows_in_place(std::span<std::uint8_t> pixels, std::uint32_t width, std::uint32_t height);

// Checks shared by both implementations.
Result<void> check_texture_data(std::uint32_t width, std::uint32_t height, std::size_t bytes, std::uint32_t max_size);
Result<void> check_mesh_data(std::span<const Vertex> vertices, std::span<const std::uint16_t> indices);
Result<void> check_mesh_indices(std::size_t vertex_count, std::span<const std::uint16_t> indices);

}  // namespace orr::platform
