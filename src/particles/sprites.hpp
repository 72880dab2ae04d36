// Sprites: a sprite name resolved to a material stage and its frame textures.
#pragma once

#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "materials/material.hpp"
#include "particles/particle_draw.hpp"

namespace orr {

struct AssetPack;

// The first stage of the material the name stands for (letter case folded,
// as the material table keeps its names), else a one-frame stage of the name.
MaterialStage resolve_sprite(const MaterialTable& materials, std::string_view sprite_name);
// In frame order; a frame the pack lacks is skipped, one that will not decode
// fails the load.
Result<std::vector<ParticleTexture>> load_sprite_frames(AssetPack& pack, const MaterialStage& stage,
                                                        const MaterialTable& materials, ParticleGraphics& graphics);
bool is_additive_stage(const MaterialStage& stage);

}  // namespace orr
