#include "particles/model_definitions.hpp"

#include <fmt/format.h>

#include "assets/asset_pack.hpp"
#include "core/std_output.hpp"
#include "core/text.hpp"
#include "particles/emitter_blocks.hpp"
#include "particles/map_emitters.hpp"
#include "particles/sprites.hpp"

namespace orr {

namespace {

// The first three xorshift draws from state 1: the same fractions for every light.
constexpr float LIGHT_FRACTIONS[3] = {unit_draw(xorshift32(1)), unit_draw(xorshift32(xorshift32(1))),
                                      unit_draw(xorshift32(xorshift32(xorshift32(1))))};

}  // namespace

Result<std::optional<ParticleSystem>> build_particle_system(AssetPack& pack,
                                                            const std::vector<EmitterDeclaration>& declarations,
                                                            const MaterialTable& materials,
                                                            ParticleGraphics& graphics) {
    if (declarations.empty()) return std::optional<ParticleSystem>();
    ParticleSystem system;
    for (const EmitterDeclaration& declaration : declarations) {
        MaterialStage stage = resolve_sprite(materials, declaration.model);
        std::vector<ParticleTexture> frames = TRY(load_sprite_frames(pack, stage, materials, graphics));
        if (frames.empty() || frames.size() != stage.textures.size()) continue;
        Emitter e;
        e.additive = is_additive_stage(stage) ? 1 : 0;
        e.art = std::make_shared<const EmitterArt>(EmitterArt{declaration, std::move(frames), std::move(stage), {}});
        system.emitters.push_back(std::move(e));
    }
    system.materials = TRY(graphics.particle_materials());
    return std::optional<ParticleSystem>(std::move(system));
}

Result<std::string> read_model_definition_text(AssetPack& pack, std::string_view model_name) {
    const std::vector<std::uint8_t> bytes = TRY(read_asset_bytes(pack, fmt::format("models/{}.tik", model_name)));
    return decode_utf8_lossy(bytes);
}

Result<std::optional<ParticleSystem>> read_tik_sprites(AssetPack& pack, std::string_view model_name,
                                                       const MaterialTable& materials, ParticleGraphics& graphics) {
    const std::string text = TRY(read_model_definition_text(pack, model_name));
    return build_particle_system(pack, parse_emitter_blocks(text), materials, graphics);
}

Result<std::optional<ParticleSystem>> read_tik_emitters(AssetPack& pack, std::string_view model_name,
                                                        const std::optional<std::string>& animation, float frame_time,
                                                        const MaterialTable& materials, ParticleGraphics& graphics) {
    const std::string text = TRY(read_model_definition_text(pack, model_name));
    return build_particle_system(pack, parse_spawn_events(text, animation, frame_time), materials, graphics);
}

std::vector<ModelLight> model_lights(const std::vector<EmitterDeclaration>& declarations) {
    std::vector<ModelLight> lights;
    for (const EmitterDeclaration& d : declarations) {
        if (d.start_off || !d.has_light()) continue;
        ModelLight light;
        light.position = Vec3(sample_range(d.offset.x, LIGHT_FRACTIONS[0]), sample_range(d.offset.y, LIGHT_FRACTIONS[1]),
                              sample_range(d.offset.z, LIGHT_FRACTIONS[2]));
        light.colour = d.light_colour;
        light.radius = d.light_radius;
        light.only_light_entities = d.light_only_entities;
        light.small = d.light_small ? 1 : 0;
        lights.push_back(light);
    }
    return lights;
}

Result<std::vector<ModelLight>> read_tik_lights(AssetPack& pack, std::string_view model_name) {
    const std::string text = TRY(read_model_definition_text(pack, model_name));
    return model_lights(parse_emitter_blocks(text));
}

Result<std::vector<DynamicLight>> load_tik_lights(AssetPack& pack, std::string_view model_name) {
    std::vector<DynamicLight> out;
    for (const ModelLight& light : TRY(read_tik_lights(pack, model_name)))
        out.push_back(DynamicLight{light.position, light.colour, light.radius, light.only_light_entities == 1, false});
    return out;
}

Result<void> check_emitter_declarations(AssetPack& pack) {
    std::uint64_t total = 0;
    std::vector<std::string> names;
    for (const auto& [name, entry] : pack.index)
        if (name.starts_with("models/")) names.push_back(name);
    for (const std::string& name : names) {
        std::string_view rest = name;
        while (rest.starts_with("models/")) rest.remove_prefix(7);
        if (!is_supported_emitter_model(rest)) continue;
        const std::vector<std::uint8_t> bytes = TRY(read_asset_bytes(pack, name));
        const auto declarations = parse_emitter_blocks(decode_utf8_lossy(bytes));
        if (declarations.empty())
            TRY(write_out(fmt::format("{}{}\n", DEFERRED_DECLARATION_LINE, name)));
        else
            total += declarations.size();
    }
    TRY(write_out(fmt::format("PASS {}{}\n", total, DECLARATION_CHECK_TAIL)));
    return ok();
}

}  // namespace orr
