// Draw stages: material stages made ready for drawing (textures loaded into
// the shell, world program chosen, lightmap use decided), the texture cache
// of a render-world build, and the textured stages of a model's texture.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "materials/material.hpp"
#include "materials/texture.hpp"
#include "platform/gpu.hpp"

namespace orr {

struct AssetPack;

using SharedTexture = std::shared_ptr<const platform::Texture>;

struct DrawStage {
    MaterialStage stage;
    std::vector<SharedTexture> textures;  // one per name of the stage
    std::uint64_t program = 0;
    bool lightmapped = false;
};

// Resolved file path -> texture, for one render-world build.
using TextureCache = std::map<std::string, SharedTexture, std::less<>>;

inline constexpr std::string_view LIGHTMAP_TEXTURE = "$lightmap";

struct DrawStageInputs {
    AssetPack& pack;
    platform::Gpu& gpu;
    const MaterialTable& materials;
    TextureCache& cache;
    SharedTexture fallback;  // 2 x 2 checker
    SharedTexture white;     // 1 x 1 white
    std::vector<std::string>& fallback_images;
};

// Never empty and never fails: missing or broken images draw with the
// fallback texture and are listed (a broken one also reported on stderr).
std::vector<DrawStage> build_draw_stages(DrawStageInputs& in, std::string_view batch_name, const Material* material);
std::vector<MaterialStage> convert_material_stages(std::span<const MaterialStage> stages);
// Linear filtering between mipmaps, repeating in both directions.
Result<SharedTexture> create_stage_texture(platform::Gpu& gpu, const TextureImage& image);

// The textured stages of one model texture.
struct StageTextureSet {
    std::vector<std::pair<MaterialStage, std::vector<SharedTexture>>> stages;
    bool translucent = false;
};

// The set for a model surface's material names (one or two), registered for
// the base texture; the base texture stands in when no stage can be loaded.
Result<std::shared_ptr<const StageTextureSet>> load_model_stage_textures(AssetPack& pack, platform::Gpu& gpu,
                                                                        const SharedTexture& base_texture,
                                                                        std::span<const std::string> surface_names,
                                                                        const MaterialTable& materials);

// The effect stages registered per model texture (by its handle id), kept per
// thread as weak references: a registration lives exactly as long as the
// model that holds the set. Pairs whose set is gone are dropped first.
void register_stage_textures(std::uint32_t base_texture_id, const std::shared_ptr<const StageTextureSet>& set);
std::shared_ptr<const StageTextureSet> find_stage_textures(std::uint32_t base_texture_id);
std::size_t registered_stage_texture_count();

}  // namespace orr
