#include "particles/sprites.hpp"

#include "materials/texture.hpp"

namespace orr {

MaterialStage resolve_sprite(const MaterialTable& materials, std::string_view sprite_name) {
    if (const Material* material = find_material(materials, sprite_name); material && !material->stages.empty())
        return material->stages.front();
    MaterialStage stage;
    stage.textures.emplace_back(sprite_name);
    return stage;
}

Result<std::vector<ParticleTexture>> load_sprite_frames(AssetPack& pack, const MaterialStage& stage,
                                                        const MaterialTable& materials, ParticleGraphics& graphics) {
    std::vector<ParticleTexture> frames;
    for (const std::string& name : stage.textures) {
        const auto path = resolve_texture_path(pack, name, materials);
        if (!path) continue;
        frames.push_back(TRY(graphics.texture(pack, *path)));
    }
    return frames;
}

bool is_additive_stage(const MaterialStage& stage) {
    return stage.blend == BlendMode::Add || stage.blend == BlendMode::AlphaAdd;
}

}  // namespace orr
