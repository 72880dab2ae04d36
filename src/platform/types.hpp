// Plain value types shared by every part of the platform layer. Kept light:
// other modules include this, so no library headers beyond GLM.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <glm/mat4x4.hpp>

namespace orr::platform {

// RGBA with components 0..1.
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    bool operator==(const Color&) const = default;
};

struct Rect {
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    bool operator==(const Rect&) const = default;
};

// RGBA8 pixels, rows top first, no padding.
struct Image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;
};

enum class TextureFilter : std::uint8_t {
    Nearest,
    Linear,
    // Trilinear over mipmaps made by the driver at creation and update.
    LinearMipmapLinear,
};

enum class TextureWrap : std::uint8_t { ClampToEdge, Repeat };

// One configuration for every window mode. The fields without a value of the
// mode's own keep the shell's defaults below.
struct WindowConfig {
    std::string title;
    std::uint32_t width = 1200;   // logical pixels
    std::uint32_t height = 680;
    bool high_dpi = true;
    bool fullscreen = false;
    std::uint32_t sample_count = 1;
    bool resizable = true;
    std::uint32_t draw_vertex_capacity = 60000;
    std::uint32_t draw_index_capacity = 180000;
    TextureFilter default_filter = TextureFilter::Linear;
    // Frames run back to back; nothing else is supported.
    bool update_on_events = false;
};

}  // namespace orr::platform
