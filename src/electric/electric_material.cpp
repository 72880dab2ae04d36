#include "electric/electric_material.hpp"

#include "materials/texture.hpp"

namespace orr {

namespace {

// Never keeps the material alive: the actors that hold it do.
thread_local std::weak_ptr<const ElectricHitMaterial> t_electric;

}  // namespace

Result<std::shared_ptr<const ElectricHitMaterial>> electric_hit_material(AssetPack& pack, platform::Gpu& gpu,
                                                                         const MaterialTable& materials) {
    if (auto live = t_electric.lock()) return live;
    const auto path = resolve_texture_path(pack, ELECTRIC_HIT_MATERIAL, materials);
    if (!path) return make_error("Missing electrical hit material");
    const TextureImage image = TRY(decode_texture_file(pack, *path));
    SharedTexture base = TRY(create_stage_texture(gpu, image));
    const std::string names[] = {std::string(ELECTRIC_HIT_MATERIAL)};
    auto stages = TRY(load_model_stage_textures(pack, gpu, base, names, materials));
    // A pack with the texture but without the script entry cannot draw the strike.
    const Material* entry = find_material(materials, ELECTRIC_HIT_MATERIAL);
    if (!entry) return make_error("Missing electrical hit material script");
    auto built = std::make_shared<const ElectricHitMaterial>(ElectricHitMaterial{*entry, std::move(base), std::move(stages)});
    t_electric = built;
    return built;
}

}  // namespace orr
