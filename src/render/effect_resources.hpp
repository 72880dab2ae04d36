// Resources made beside the world program: the two effect textures, the save
// screen's material with its film images and sounds, and the quads the render
// checks draw through a world program.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/error.hpp"
#include "platform/gpu.hpp"
#include "render/draw_stages.hpp"
#include "render/world_program.hpp"
#include "environment/fog_state.hpp"

namespace orr {

struct AssetPack;

// The blob shadow and the lens flare; either may be absent from a pack.
struct EffectTextures {
    SharedTexture shadow;
    SharedTexture flare;
};

// Names that are not in the pack are skipped, a broken image is the error. The material table is the
// one the map load already parsed, so the scripts are read once per load.
Result<EffectTextures> load_effect_textures(AssetPack& pack, platform::Gpu& gpu, const MaterialTable& materials);

struct SaveScreenResources {
    platform::Material material;
    std::vector<SharedTexture> film;  // "ui/load/sepia1_2" to "_6"
    std::vector<std::shared_ptr<const std::vector<std::uint8_t>>> sounds;
};

const std::string& save_screen_vertex_source();
const std::string& save_screen_fragment_source();
platform::MaterialState save_screen_pipeline_state();
Result<SaveScreenResources> load_save_screen_resources(AssetPack& pack, platform::Gpu& gpu);

// One fog-tinted quad across the view (corners -1..1 at z 0).
Result<void> draw_fog_fixture_quad(platform::Gpu& gpu, const FogState& fog, const WorldProgram& program, Vec3 eye);
// Two half-transparent quads through the "Alpha" program: green at z 4, then red at z 3.
Result<void> draw_depth_fixture_quads(platform::Gpu& gpu, const FogState& fog, const WorldProgram& alpha_program,
                                      Vec3 eye);

}  // namespace orr
