// The HUD's assets: toy and power-up icons, the gauge models (TAN models drawn
// flat, side on) with their textures, and the current notice. Loaded once per
// session; the pack's models are checked before anything indexes them.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "decorations/prop.hpp"
#include "platform/gpu.hpp"
#include "tan/tan_model.hpp"

namespace orr {

struct AssetPack;

// One short line for the player; shown exactly while `remaining` is above 0.
struct Notice {
    std::string text;
    float remaining = 0.0f;
};

// The extent of a model's first surface in its first frame, side on.
struct HudModelBounds {
    float min_y = 0.0f;
    float min_z = 0.0f;
    float max_y = 0.0f;
    float max_z = 0.0f;
};

struct HudModel {
    TanModel model;
    HudModelBounds bounds;
};

inline constexpr std::size_t POWER_UP_COUNT = 3;

// Paths, in the order the loader reads them.
inline constexpr std::string_view FOLDOUT_MODEL = "models/ui/hud/foldout/folding.tan";
inline constexpr std::string_view BAR_MODEL = "models/ui/hud/bar/notmoving.tan";
inline constexpr std::string_view RISER_MODEL = "models/ui/hud/riser/rising.tan";
inline constexpr std::string_view BACK_MODEL = "models/ui/hud/back/notmoving.tan";
inline constexpr std::string_view SANITY_BAR_TEXTURE = "models/ui/pieces/main/health.ftx";
inline constexpr std::string_view WILL_BAR_TEXTURE = "models/ui/pieces/main/skin01.ftx";
inline constexpr std::string_view BACK_TEXTURE = "models/ui/pieces/main/skin_back01.ftx";
inline constexpr std::string_view SANITY_RISER_TEXTURE = "models/ui/pieces/main/skin_health02.ftx";
inline constexpr std::string_view WILL_RISER_TEXTURE = "models/ui/pieces/main/skin_mana01.ftx";
inline constexpr std::array<std::string_view, POWER_UP_COUNT> POWER_UP_ICONS{
    "models/ui/ragebox.ftx", "models/ui/tea.ftx", "models/ui/orrimond.ftx"};
inline constexpr std::array<std::string_view, POWER_UP_COUNT> POWER_UP_NAMES{"Rage Box", "Grasshopper Tea",
                                                                             "Darkened Orrimond"};

struct HudAssets {
    // One per toy, in the toy table's order.
    std::array<platform::Texture, 10> toy_icons;
    HudModel foldout;
    HudModel bar;
    HudModel riser;
    HudModel back;
    // Index 0 the sanity gauge, 1 the will gauge.
    std::array<platform::Texture, 2> front_bars;
    std::array<platform::Texture, 2> risers;
    platform::Texture back_texture;
    std::array<platform::Texture, POWER_UP_COUNT> power_icons;
    // The toys' pickup props "w_<key>", in the toy table's order; drawn by
    // the toys' own pickup drawing.
    std::vector<Prop> pickup_models;
    Notice notice;
};

// "models/ui/<key>.ftx" ("dice1" for the Demon Dice).
std::string toy_icon_path(std::string_view key);

// A HUD model must have a surface, each surface a frame, and every triangle
// index must name a vertex of the surface's shortest frame.
Result<HudModelBounds> check_hud_model(const TanModel& model);

// Everything or the first failure, named by its file.
Result<HudAssets> load_hud_assets(AssetPack& pack, platform::Gpu& gpu);

}  // namespace orr
