#include "platform/gpu.hpp"

#include <fmt/format.h>

#include <glm/gtc/matrix_transform.hpp>

namespace orr::platform {

Texture& Texture::operator=(Texture&& o) noexcept {
    if (this != &o) {
        if (owner_) owner_->release_texture(id_);
        owner_ = std::exchange(o.owner_, nullptr);
        id_ = std::exchange(o.id_, 0);
        width_ = std::exchange(o.width_, 0);
        height_ = std::exchange(o.height_, 0);
    }
    return *this;
}
Texture::~Texture() {
    if (owner_) owner_->release_texture(id_);
}

Mesh& Mesh::operator=(Mesh&& o) noexcept {
    if (this != &o) {
        if (owner_) owner_->release_mesh(id_);
        owner_ = std::exchange(o.owner_, nullptr);
        id_ = std::exchange(o.id_, 0);
        vertex_count_ = std::exchange(o.vertex_count_, 0);
        index_count_ = std::exchange(o.index_count_, 0);
    }
    return *this;
}
Mesh::~Mesh() {
    if (owner_) owner_->release_mesh(id_);
}

RenderTarget& RenderTarget::operator=(RenderTarget&& o) noexcept {
    if (this != &o) {
        if (owner_) owner_->release_render_target(id_);
        owner_ = std::exchange(o.owner_, nullptr);
        id_ = std::exchange(o.id_, 0);
        texture_ = std::move(o.texture_);
    }
    return *this;
}
RenderTarget::~RenderTarget() {
    // The framebuffer goes first; the colour texture follows as a member.
    if (owner_) owner_->release_render_target(id_);
}

Material& Material::operator=(Material&& o) noexcept {
    if (this != &o) {
        if (owner_) owner_->release_material(id_);
        owner_ = std::exchange(o.owner_, nullptr);
        id_ = std::exchange(o.id_, 0);
    }
    return *this;
}
Material::~Material() {
    if (owner_) owner_->release_material(id_);
}

glm::mat4 camera_view_projection(const Camera3d& camera, float target_aspect) {
    float aspect = camera.aspect.value_or(target_aspect);
    glm::mat4 view = glm::lookAtRH(camera.position, camera.target, camera.up);
    glm::mat4 projection = glm::perspectiveRH_NO(camera.fovy, aspect, camera.near_plane, camera.far_plane);
    return projection * view;
}

Result<void> check_texture_data(std::uint32_t width, std::uint32_t height, std::size_t bytes, std::uint32_t max_size) {
    if (width == 0 || height == 0 || width > max_size || height > max_size)
        return make_error(fmt::format("Invalid texture size {} x {}", width, height));
    std::size_t expected = std::size_t{width} * height * 4;
    if (bytes != expected)
        return make_error(fmt::format("Texture data holds {} bytes, {} expected", bytes, expected));
    return ok();
}

Result<void> check_mesh_data(std::span<const Vertex> vertices, std::span<const std::uint16_t> indices) {
    if (vertices.size() > 65536) return make_error(fmt::format("Mesh has {} vertices, at most 65536", vertices.size()));
    return check_mesh_indices(vertices.size(), indices);
}

Result<void> check_mesh_indices(std::size_t vertex_count, std::span<const std::uint16_t> indices) {
    if (indices.size() % 3 != 0)
        return make_error(fmt::format("Mesh index count {} is not a multiple of 3", indices.size()));
    for (std::uint16_t i : indices)
        if (i >= vertex_count)
            return make_error(fmt::format("Mesh index {} out of range for {} vertices", i, vertex_count));
    return ok();
}

}  // namespace orr::platform
