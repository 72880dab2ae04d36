#include "hud/hud.hpp"

#include <algorithm>

#include <fmt/core.h>

#include "assets/asset_pack.hpp"
#include "character/stats.hpp"
#include "materials/material.hpp"
#include "ui/ui_assets.hpp"

namespace orr {

namespace {

Result<HudModel> load_model(AssetPack& pack, std::string_view path) {
    Result<std::vector<std::uint8_t>> bytes = read_asset_bytes(pack, path);
    if (!bytes) return bytes.error();
    Result<TanModel> model = parse_tan_model(*bytes);
    if (!model) return model.error().context(std::string(path));
    Result<HudModelBounds> bounds = check_hud_model(*model);
    if (!bounds) return bounds.error().context(std::string(path));
    return HudModel{std::move(*model), *bounds};
}

}  // namespace

std::string toy_icon_path(std::string_view key) {
    return fmt::format("models/ui/{}.ftx", key == "demondice" ? "dice1" : key);
}

Result<HudModelBounds> check_hud_model(const TanModel& model) {
    if (model.surfaces.empty()) return Error("HUD model has no surface");
    for (const TanSurface& surface : model.surfaces) {
        if (surface.frames.empty()) return Error(fmt::format("HUD model surface {} has no frame", surface.name));
        std::size_t shortest = surface.tex_coords.size();
        for (const auto& frame : surface.frames) shortest = std::min(shortest, frame.size());
        const bool inside = std::all_of(surface.triangles.begin(), surface.triangles.end(),
                                        [&](std::uint16_t index) { return index < shortest; });
        if (!inside || surface.triangles.size() % 3 != 0) {
            return Error(fmt::format("HUD model surface {} indexes past its {} vertices", surface.name, shortest));
        }
    }
    const std::vector<Vec3>& first = model.surfaces.front().frames.front();
    if (first.empty()) return Error("HUD model has no vertex");
    HudModelBounds b{first[0].y, first[0].z, first[0].y, first[0].z};
    for (const Vec3& p : first) {
        b.min_y = std::min(b.min_y, p.y);
        b.max_y = std::max(b.max_y, p.y);
        b.min_z = std::min(b.min_z, p.z);
        b.max_z = std::max(b.max_z, p.z);
    }
    return b;
}

Result<HudAssets> load_hud_assets(AssetPack& pack, platform::Gpu& gpu) {
    HudAssets hud;
    // The material scripts resolve the pickup props' textures when they are
    // drawn; a broken script fails here.
    TRY(load_material_scripts(pack));
    for (const Toy& toy : TOYS) {
        Result<Prop> prop = load_animated_prop(pack, fmt::format("w_{}", toy.key), std::nullopt);
        if (!prop) return prop.error();
        hud.pickup_models.push_back(std::move(*prop));
    }
    hud.front_bars[0] = TRY(load_ui_texture(gpu, pack, SANITY_BAR_TEXTURE));
    hud.front_bars[1] = TRY(load_ui_texture(gpu, pack, WILL_BAR_TEXTURE));
    for (std::size_t i = 0; i < TOY_COUNT; ++i) hud.toy_icons[i] = TRY(load_ui_texture(gpu, pack, toy_icon_path(TOYS[i].key)));
    for (std::size_t i = 0; i < POWER_UP_COUNT; ++i) hud.power_icons[i] = TRY(load_ui_texture(gpu, pack, POWER_UP_ICONS[i]));
    hud.foldout = TRY(load_model(pack, FOLDOUT_MODEL));
    hud.bar = TRY(load_model(pack, BAR_MODEL));
    hud.riser = TRY(load_model(pack, RISER_MODEL));
    hud.back = TRY(load_model(pack, BACK_MODEL));
    hud.back_texture = TRY(load_ui_texture(gpu, pack, BACK_TEXTURE));
    hud.risers[0] = TRY(load_ui_texture(gpu, pack, SANITY_RISER_TEXTURE));
    hud.risers[1] = TRY(load_ui_texture(gpu, pack, WILL_RISER_TEXTURE));
    return hud;
}

}  // namespace orr
