// The one material that draws an electric strike on an actor,
// "powerups/shock1": loaded on demand, shared while any actor holds it.
#pragma once

#include <memory>

#include "core/error.hpp"
#include "materials/material.hpp"
#include "platform/gpu.hpp"
#include "render/draw_stages.hpp"

namespace orr {

struct AssetPack;

inline constexpr std::string_view ELECTRIC_HIT_MATERIAL = "powerups/shock1";

struct ElectricHitMaterial {
    Material material;
    SharedTexture base_texture;
    std::shared_ptr<const StageTextureSet> stages;
};

// The material some holder still keeps, else a new one (the thread keeps a
// weak reference only: it frees with its last holder).
Result<std::shared_ptr<const ElectricHitMaterial>> electric_hit_material(AssetPack& pack, platform::Gpu& gpu,
                                                                         const MaterialTable& materials);

}  // namespace orr
