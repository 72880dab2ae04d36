#include "decorations/prop.hpp"

#include <fmt/format.h>

#include "assets/asset_pack.hpp"
#include "skeletal/pose.hpp"

namespace orr {

namespace {

bool digits_only(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

ModelBytes bytes_view(const std::vector<std::uint8_t>& bytes) { return ModelBytes(bytes.data(), bytes.size()); }

}  // namespace

Result<std::string> choose_prop_animation(const SkeletalDefinition& def, std::string_view model_name,
                                          const std::optional<std::string>& animation) {
    const auto& table = def.animations;
    if (animation) {
        if (table.contains(*animation)) return *animation;
        for (const auto& [name, file] : table)
            if (name.starts_with(*animation) && digits_only(std::string_view(name).substr(animation->size())))
                return name;
        return make_error(fmt::format("Missing prop animation {}/{}", model_name, *animation));
    }
    if (!def.skelmodel.empty()) {
        for (const char* preferred : {"idle", "notmoving"})
            if (table.contains(preferred)) return std::string(preferred);
        for (const auto& [name, file] : table)
            if (file.ends_with(".ska")) return name;
        return make_error("Skeletal prop animation missing");
    }
    if (auto idle = table.find("idle"); idle != table.end() && idle->second.ends_with(".tan")) return idle->first;
    for (const auto& [name, file] : table)
        if (file.ends_with(".tan")) return name;
    return make_error("Prop TAN model missing");
}

Result<Prop> load_animated_prop(AssetPack& pack, std::string_view model_name,
                                const std::optional<std::string>& animation) {
    SkeletalDefinition def = TRY(load_skeletal_definition(pack, fmt::format("models/{}.tik", model_name)));
    const std::string chosen = TRY(choose_prop_animation(def, model_name, animation));
    const std::string animation_path = def.path + "/" + def.animations.at(chosen);
    if (def.skelmodel.empty()) {
        const auto bytes = TRY(read_asset_bytes(pack, animation_path));
        TanModel tan = TRY(parse_tan_model(bytes_view(bytes)));
        return Prop{std::move(def), std::move(tan)};
    }
    const auto skeleton_bytes = TRY(read_asset_bytes(pack, def.path + "/" + def.skelmodel));
    SkeletalProp skeletal;
    skeletal.skeleton = TRY(parse_skeleton_file(bytes_view(skeleton_bytes)));
    const auto animation_bytes = TRY(read_asset_bytes(pack, animation_path));
    skeletal.animation =
        TRY(parse_skan_animation(bytes_view(animation_bytes), tag_bone_tolerance_flags(skeletal.skeleton)));
    for (std::uint32_t i = 0; i < skeletal.skeleton.bones.size(); ++i)
        skeletal.bones.insert_or_assign(skeletal.skeleton.bones[i].name, i);
    for (std::uint32_t i = 0; i < skeletal.skeleton.surfaces.size(); ++i)
        skeletal.surfaces.insert_or_assign(skeletal.skeleton.surfaces[i].name, i);
    return Prop{std::move(def), std::move(skeletal)};
}

Result<DecorationModel> prop_decoration_model(const Prop& prop) {
    DecorationModel model;
    model.folder = prop.definition.path;
    for (const auto& [surface, shader] : prop.definition.surface_shaders) model.skins.emplace(surface, shader);
    if (const auto* tan = std::get_if<TanModel>(&prop.model)) {
        model.frame_rate = tan->frame_interval > 0.0f ? 1.0f / tan->frame_interval : 0.0f;
        for (const TanSurface& s : tan->surfaces) {
            DecorationSurface out;
            out.name = s.name;
            out.texcoords = s.tex_coords;
            out.triangles = s.triangles;
            out.frames = std::make_shared<const VertexFrames>(s.frames);
            model.surfaces.push_back(std::move(out));
        }
        return model;
    }
    const SkeletalProp& skeletal = std::get<SkeletalProp>(prop.model);
    const SkeletalAnimation& animation = skeletal.animation;
    model.frame_rate = animation.frame_time > 0.0f ? 1.0f / animation.frame_time : 0.0f;
    std::vector<PoseList> poses;
    for (std::size_t f = 0; f < std::max<std::size_t>(1, animation.frames.size()); ++f) {
        const PoseList local =
            sample_animation_frame(animation, static_cast<float>(f) * animation.frame_time, false);
        poses.push_back(compute_bone_pose(skeletal.skeleton, local));
    }
    for (const SkinSurface& s : skeletal.skeleton.surfaces) {
        DecorationSurface out;
        out.name = s.name;
        out.triangles = s.triangles;
        VertexFrames frames;
        for (const PoseList& pose : poses) {
            std::vector<Vec3> positions;
            for (const SkinVertex& v : s.vertices) positions.push_back(TRY(skin_vertex(v.weights, pose)));
            frames.push_back(std::move(positions));
        }
        for (const SkinVertex& v : s.vertices) out.texcoords.push_back(v.tex_coord);
        out.frames = std::make_shared<const VertexFrames>(std::move(frames));
        model.surfaces.push_back(std::move(out));
    }
    return model;
}

}  // namespace orr
