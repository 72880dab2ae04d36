#include "hud/hud_model.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/float.hpp"

namespace orr {

namespace {

// How much of the gauge's scale its pieces use.
constexpr float GAUGE_PIECE_SCALE = 0.78f;
constexpr platform::Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};

std::uint8_t colour_byte(float c) {
    const float v = c * 255.0f;
    return saturating_cast<std::uint8_t>(v > 0.0f ? v : 0.0f);
}

}  // namespace

std::vector<FlatSurface> flat_hud_surfaces(const TanModel& model, float frame, float x, float y,
                                           const HudModelBounds& bounds, float scale, bool mirror,
                                           const platform::Color& colour) {
    std::vector<FlatSurface> out;
    const std::array<std::uint8_t, 4> bytes{colour_byte(colour.r), colour_byte(colour.g), colour_byte(colour.b),
                                            colour_byte(colour.a)};
    for (const TanSurface& surface : model.surfaces) {
        if (surface.frames.empty()) continue;
        const auto last = static_cast<float>(surface.frames.size() - 1);
        // NaN takes the first frame.
        const float f = frame > 0.0f ? std::min(frame, last) : 0.0f;
        const auto i0 = static_cast<std::size_t>(std::floor(f));
        const std::size_t i1 = std::min(i0 + 1, surface.frames.size() - 1);
        const float t = f - static_cast<float>(i0);
        const std::vector<Vec3>& a = surface.frames[i0];
        const std::vector<Vec3>& b = surface.frames[i1];
        const std::size_t count = std::min({a.size(), b.size(), surface.tex_coords.size()});

        FlatSurface flat;
        flat.vertices.resize(count);
        std::vector<float> depth(count);
        for (std::size_t v = 0; v < count; ++v) {
            const Vec3 p = a[v] + (b[v] - a[v]) * t;
            depth[v] = p.x;
            const float h = mirror ? bounds.max_y - p.y : p.y - bounds.min_y;
            platform::Vertex& out_vertex = flat.vertices[v];
            out_vertex.position = {x + scale * h, y + scale * (bounds.max_z - p.z), 0.0f};
            out_vertex.texcoord = surface.tex_coords[v];
            std::copy(bytes.begin(), bytes.end(), out_vertex.color);
        }
        std::vector<std::size_t> order(surface.triangles.size() / 3);
        std::iota(order.begin(), order.end(), std::size_t{0});
        auto in_range = [&](std::size_t tri) {
            return surface.triangles[3 * tri] < count && surface.triangles[3 * tri + 1] < count &&
                   surface.triangles[3 * tri + 2] < count;
        };
        // Checked at load; a model that was not is drawn without the bad triangles.
        std::erase_if(order, [&](std::size_t tri) { return !in_range(tri); });
        auto depth_sum = [&](std::size_t tri) {
            return depth[surface.triangles[3 * tri]] + depth[surface.triangles[3 * tri + 1]] +
                   depth[surface.triangles[3 * tri + 2]];
        };
        std::stable_sort(order.begin(), order.end(), [&](std::size_t l, std::size_t r) {
            return total_order_compare(depth_sum(l), depth_sum(r)) < 0;
        });
        for (std::size_t tri : order) {
            for (int k = 0; k < 3; ++k) flat.indices.push_back(surface.triangles[3 * tri + static_cast<std::size_t>(k)]);
        }
        out.push_back(std::move(flat));
    }
    return out;
}

void draw_hud_model(platform::Gpu& gpu, const TanModel& model, float frame, const platform::Texture& texture,
                    float x, float y, const HudModelBounds& bounds, float scale, bool mirror,
                    const platform::Color& colour) {
    platform::DrawState state;
    state.texture = &texture;
    for (const FlatSurface& surface : flat_hud_surfaces(model, frame, x, y, bounds, scale, mirror, colour)) {
        // The surfaces were checked; a refused draw leaves the piece out.
        (void)gpu.draw_vertices(surface.vertices, surface.indices, state);
    }
}

void draw_hud_icon(platform::Gpu& gpu, const HudAssets& hud, const platform::Texture& texture, platform::Rect rect,
                   bool mirror, const platform::Color& colour) {
    const HudModelBounds& b = hud.foldout.bounds;
    const float wide = b.max_y - b.min_y;
    const float high = b.max_z - b.min_z;
    const float l = std::min(rect.w / wide, rect.h / high);
    const float x = rect.x + (rect.w - wide * l) / 2.0f;
    const float y = rect.y + (rect.h - high * l) / 2.0f;
    draw_hud_model(gpu, hud.foldout.model, 0.0f, texture, x, y, b, l, mirror, colour);
}

platform::Rect gauge_window_rect(const HudAssets& hud, float x, float y, float scale, bool mirror) {
    const float g = GAUGE_PIECE_SCALE * scale;
    const HudModelBounds& bar = hud.bar.bounds;
    const HudModelBounds& fold = hud.foldout.bounds;
    const float dx = mirror ? bar.max_y - fold.max_y : fold.min_y - bar.min_y;
    return {x + g * dx, y + g * (bar.max_z - fold.max_z), g * (fold.max_y - fold.min_y),
            g * (fold.max_z - fold.min_z)};
}

float riser_frame(float value) {
    // NaN counts as empty.
    const float v = value >= 0.0f ? std::min(value, 100.0f) : 0.0f;
    return (1.0f - v / 100.0f) * 100.0f;
}

void draw_gauge(platform::Gpu& gpu, const HudAssets& hud, int which, float value, float x, float y, float scale) {
    const float g = GAUGE_PIECE_SCALE * scale;
    const bool mirror = which == 1;
    const std::size_t side = mirror ? 1 : 0;
    const HudModelBounds& bounds = hud.bar.bounds;
    draw_hud_model(gpu, hud.back.model, 0.0f, hud.back_texture, x, y, bounds, g, mirror, WHITE);
    draw_hud_model(gpu, hud.riser.model, riser_frame(value), hud.risers[side], x, y, bounds, g, mirror, WHITE);
    draw_hud_model(gpu, hud.bar.model, 0.0f, hud.front_bars[side], x, y, bounds, g, mirror, WHITE);
}

}  // namespace orr
