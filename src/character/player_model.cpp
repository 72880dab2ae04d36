#include "character/player_model.hpp"

#include <map>

#include <fmt/format.h>

#include "assets/asset_pack.hpp"
#include "core/std_output.hpp"
#include "materials/material.hpp"
#include "materials/texture.hpp"

namespace orr {

namespace {

bool hidden_surface(std::string_view name) {
    return name == "material15" || name == "material16" || name == "material17";
}

std::optional<std::uint32_t> first_bone_named(const Skeleton& skeleton, std::string_view name) {
    for (std::size_t i = 0; i < skeleton.bones.size(); ++i)
        if (skeleton.bones[i].name == name) return static_cast<std::uint32_t>(i);
    return std::nullopt;
}

}  // namespace

std::vector<bool> upper_body_flags(const Skeleton& skeleton) {
    std::vector<bool> flags(skeleton.bones.size(), false);
    for (std::size_t i = 0; i < skeleton.bones.size(); ++i) {
        const auto& parent = skeleton.bones[i].parent;
        if (skeleton.bones[i].name == UPPER_BODY_BONE) {
            flags[i] = true;
        } else if (parent && *parent < i) {
            flags[i] = flags[*parent];
        }
    }
    return flags;
}

Result<SkeletalDefinition> load_zurod_definition(AssetPack& pack) {
    SkeletalDefinition definition = TRY(load_skeletal_definition(pack, ZUROD_DEFINITION));
    if (definition.skelmodel.empty()) return make_error("Missing Zurod skeleton");
    return definition;
}

Result<PlayerModel> load_player_model(AssetPack& pack, platform::Gpu& gpu, bool) {
    const SkeletalDefinition definition = TRY(load_zurod_definition(pack));
    PlayerModel model;
    const std::vector<std::uint8_t> skeleton_bytes =
        TRY(read_asset_bytes(pack, fmt::format("{}/{}", definition.path, definition.skelmodel)));
    model.skeleton = TRY(parse_skeleton_file(skeleton_bytes));
    const auto bone_count = static_cast<std::uint32_t>(model.skeleton.bones.size());

    std::vector<SkeletalAnimation> clips;
    for (std::string_view name : LOCOMOTION_CLIPS) {
        const std::vector<std::uint8_t> bytes = TRY(read_asset_bytes(pack, fmt::format("{}/{}.ska", definition.path, name)));
        clips.push_back(TRY(parse_skan_animation_strict(bytes, bone_count)));
    }

    const MaterialTable materials = TRY(load_material_scripts(pack));
    std::map<std::string, SharedTexture, std::less<>> textures;
    std::size_t visible = 0;
    for (const SkinSurface& surface : model.skeleton.surfaces) {
        if (hidden_surface(surface.name)) {
            model.surfaces.emplace_back();
            continue;
        }
        auto skin_entry = definition.surface_shaders.find(surface.name);
        if (skin_entry == definition.surface_shaders.end()) return make_error("Zurod surface has no skin");
        const std::string& skin = skin_entry->second;
        std::optional<std::string> file = resolve_texture_path(pack, fmt::format("{}/{}", definition.path, skin), materials);
        if (!file) file = resolve_texture_path(pack, skin, materials);
        if (!file) return make_error(fmt::format("Zurod skin not found: {}", skin));
        SharedTexture& texture = textures[*file];
        if (!texture) {
            const TextureImage image = TRY(decode_texture_file(pack, *file));
            platform::TextureOptions options;
            options.filter = platform::TextureFilter::Linear;
            texture = std::make_shared<const platform::Texture>(
                TRY(gpu.create_texture(image.width, image.height, image.pixels, options)));
        }
        const std::string names[] = {skin};
        model.stage_materials.push_back(TRY(load_model_stage_textures(pack, gpu, texture, names, materials)));

        MeshSurface mesh;
        mesh.texture = texture;
        mesh.vertices.resize(surface.vertices.size());
        for (std::size_t v = 0; v < surface.vertices.size(); ++v) {
            mesh.vertices[v].texcoord = surface.vertices[v].tex_coord;
            mesh.vertices[v].normal = Vec4(0.0f);
        }
        mesh.triangles = surface.triangles;
        mesh.mesh = TRY(gpu.create_mesh(mesh.vertices, mesh.triangles));
        model.surfaces.emplace_back(std::move(mesh));
        ++visible;
    }
    report_line(StdStream::Out, fmt::format("Zurod: {} bones, {} visible surfaces, {} locomotion clips\n", bone_count,
                                            visible, clips.size()));

    model.pipeline = TRY(shared_character_pipeline(gpu));

    std::uint32_t* tags[] = {&model.tag_weapon, &model.tag_ball_linked, &model.tag_ball_free};
    for (std::size_t i = 0; i < ZUROD_TAGS.size(); ++i) {
        const auto bone = first_bone_named(model.skeleton, ZUROD_TAGS[i]);
        if (!bone) return make_error(fmt::format("Missing Zurod attachment {}", ZUROD_TAGS[i]));
        *tags[i] = *bone;
    }

    model.power_pose = TRY(load_power_pose(pack, definition, bone_count));
    model.upper_body = upper_body_flags(model.skeleton);
    model.animator = new_animator(std::move(clips));
    model.animator.stride_scale = definition.scale;
    model.footing = build_foot_placement(model.skeleton, model.animator.pose, definition.scale);
    model.view_model = new_weapon_view_model(bone_count, model.animator.pose);
    model.weapons = new_weapon_state();
    model.acting = TRY(load_acting(pack, definition, model.skeleton, gpu_prop_texture_loader(pack, gpu, materials)));
    model.animation_events = TRY(read_animation_event_file(pack, ZUROD_DEFINITION));
    model.scale = definition.scale;
    return model;
}

}  // namespace orr
