// TAN models drawn flat on the screen, side on (the model's x is depth): the
// gauges, their fold-out icon window and the window's place on the screen.
#pragma once

#include <cstdint>
#include <vector>

#include "hud/hud.hpp"
#include "platform/gpu.hpp"
#include "platform/types.hpp"

namespace orr {

// One surface ready to draw: screen vertices and its triangles far to near.
struct FlatSurface {
    std::vector<platform::Vertex> vertices;
    std::vector<std::uint16_t> indices;
};

// The screen geometry of `model` at `frame` (blended between whole frames),
// placed with `bounds` at (x, y), `scale` pixels per unit, mirrored left to
// right about its own extent when asked.
std::vector<FlatSurface> flat_hud_surfaces(const TanModel& model, float frame, float x, float y,
                                           const HudModelBounds& bounds, float scale, bool mirror,
                                           const platform::Color& colour);

void draw_hud_model(platform::Gpu& gpu, const TanModel& model, float frame, const platform::Texture& texture,
                    float x, float y, const HudModelBounds& bounds, float scale, bool mirror,
                    const platform::Color& colour);

// The fold-out window with `texture`, fitted into `rect`.
void draw_hud_icon(platform::Gpu& gpu, const HudAssets& hud, const platform::Texture& texture, platform::Rect rect,
                   bool mirror, const platform::Color& colour);

// Where the fold-out window of a gauge placed at (x, y) lies.
platform::Rect gauge_window_rect(const HudAssets& hud, float x, float y, float scale, bool mirror);

// The riser's frame for a value: 0 full, 100 empty.
float riser_frame(float value);

// `which` 0 sanity (not mirrored), 1 will (mirrored); `value` 0 to 100.
void draw_gauge(platform::Gpu& gpu, const HudAssets& hud, int which, float value, float x, float y, float scale);

}  // namespace orr
