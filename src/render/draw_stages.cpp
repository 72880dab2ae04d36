#include "render/draw_stages.hpp"

#include <map>

#include <algorithm>

#include <fmt/format.h>

#include "assets/asset_pack.hpp"
#include "core/error_format.hpp"
#include "core/std_output.hpp"
#include "core/text.hpp"
#include "render/world_program.hpp"

namespace orr {

namespace {

bool lists_lightmap(const MaterialStage& stage) {
    return std::find(stage.textures.begin(), stage.textures.end(), LIGHTMAP_TEXTURE) != stage.textures.end();
}

bool is_white_name(std::string_view name) { return name == "*white" || name == "$whiteimage"; }

SharedTexture stage_texture(DrawStageInputs& in, std::string_view batch_name, const std::string& name) {
    if (is_white_name(name)) return in.white;
    static const MaterialTable NO_MATERIALS;
    auto path = resolve_texture_path(in.pack, name, NO_MATERIALS);
    if (!path && name == batch_name) path = resolve_texture_path(in.pack, name, in.materials);
    if (!path) {
        in.fallback_images.push_back(name);
        return in.fallback;
    }
    if (auto it = in.cache.find(*path); it != in.cache.end()) {
        if (it->second == in.fallback) in.fallback_images.push_back(*path);
        return it->second;
    }
    auto decoded = decode_texture_file(in.pack, *path);
    Result<SharedTexture> texture = decoded ? create_stage_texture(in.gpu, *decoded)
                                            : Result<SharedTexture>(std::move(decoded).error());
    if (!texture) {
        // The same bytes would fail the same way: one line per file, and the
        // fallback cached in its place.
        report_line(StdStream::Err, fmt::format("Texture {}: {:#}\n", *path, texture.error()));
        in.fallback_images.push_back(*path);
        in.cache.emplace(*path, in.fallback);
        return in.fallback;
    }
    in.cache.emplace(*path, *texture);
    return *texture;
}

}  // namespace

std::vector<MaterialStage> convert_material_stages(std::span<const MaterialStage> stages) {
    std::vector<MaterialStage> out;
    for (const auto& stage : stages)
        if (!lists_lightmap(stage) && !stage.unsupported) out.push_back(stage);
    return out;
}

Result<SharedTexture> create_stage_texture(platform::Gpu& gpu, const TextureImage& image) {
    platform::TextureOptions options;
    options.filter = platform::TextureFilter::LinearMipmapLinear;
    options.wrap = platform::TextureWrap::Repeat;
    auto texture = TRY(gpu.create_texture(image.width, image.height, image.pixels, options));
    return std::make_shared<const platform::Texture>(std::move(texture));
}

std::vector<DrawStage> build_draw_stages(DrawStageInputs& in, std::string_view batch_name, const Material* material) {
    bool has_lightmap = false;
    std::vector<MaterialStage> stages;
    if (material) {
        has_lightmap = std::any_of(material->stages.begin(), material->stages.end(), lists_lightmap);
        stages = convert_material_stages(material->stages);
        if (!material->stages.empty()) {
            const MaterialStage& first = material->stages.front();
            if (lists_lightmap(first) && first.blend == BlendMode::Opaque &&
                (material->translucent || stages.empty() || stages.front().blend != BlendMode::Filter)) {
                MaterialStage base = first;
                base.textures = {"$whiteimage"};
                stages.insert(stages.begin(), std::move(base));
            }
        }
    }
    if (!material || stages.empty()) {
        MaterialStage plain;
        plain.textures = {std::string(batch_name)};
        stages = {std::move(plain)};
    }
    const bool translucent = material && material->translucent;
    std::vector<DrawStage> out;
    out.reserve(stages.size());
    for (std::size_t t = 0; t < stages.size(); ++t) {
        DrawStage draw;
        draw.stage = std::move(stages[t]);
        if (t == 0 && has_lightmap && !translucent && draw.stage.blend == BlendMode::Filter)
            draw.stage.blend = BlendMode::Opaque;
        for (const auto& name : draw.stage.textures) draw.textures.push_back(stage_texture(in, batch_name, name));
        draw.program = stage_program_index(draw.stage, t != 0);
        if (t == 0) {
            if (material && material->nolightmap) draw.lightmapped = false;
            else if (material && has_lightmap) draw.lightmapped = true;
            else draw.lightmapped = !draw.stage.rgb_identity;
        }
        out.push_back(std::move(draw));
    }
    return out;
}

Result<std::shared_ptr<const StageTextureSet>> load_model_stage_textures(AssetPack& pack, platform::Gpu& gpu,
                                                                        const SharedTexture& base_texture,
                                                                        std::span<const std::string> surface_names,
                                                                        const MaterialTable& materials) {
    const Material* material = nullptr;
    for (const auto& name : surface_names) {
        const std::string key = unicode_lower(name);
        if (auto it = materials.find(key); it != materials.end()) {
            material = &it->second;
        } else if (auto dot = key.rfind('.'); dot != std::string::npos) {
            if (auto it2 = materials.find(std::string_view(key).substr(0, dot)); it2 != materials.end())
                material = &it2->second;
        }
        if (material) break;
    }
    auto set = std::make_shared<StageTextureSet>();
    if (material) {
        if (material->translucent) {
            set->translucent = true;
        } else if (!material->stages.empty()) {
            const MaterialStage& first = material->stages.front();
            if (first.blend != BlendMode::Opaque && first.alpha_test == AlphaTest::None)
                set->translucent = !first.depth_write;
        }
        static const MaterialTable NO_MATERIALS;
        for (const auto& stage : material->stages) {
            if (stage.unsupported || stage.textures.empty() || lists_lightmap(stage)) continue;
            std::vector<SharedTexture> textures;
            bool complete = true;
            for (const auto& name : stage.textures) {
                if (is_white_name(name)) {
                    const std::uint8_t white[4] = {255, 255, 255, 255};
                    auto texture = TRY(gpu.create_texture(1, 1, white));
                    textures.push_back(std::make_shared<const platform::Texture>(std::move(texture)));
                    continue;
                }
                auto path = resolve_texture_path(pack, name, NO_MATERIALS);
                if (!path) {
                    complete = false;
                    continue;
                }
                auto image = TRY(decode_texture_file(pack, *path));
                platform::TextureOptions options;
                options.filter = platform::TextureFilter::Linear;
                if (!stage.clamp) options.wrap = platform::TextureWrap::Repeat;
                auto texture = TRY(gpu.create_texture(image.width, image.height, image.pixels, options));
                textures.push_back(std::make_shared<const platform::Texture>(std::move(texture)));
            }
            if (complete) set->stages.emplace_back(stage, std::move(textures));
        }
    }
    if (set->stages.empty()) {
        MaterialStage cutout;
        cutout.alpha_test = AlphaTest::Cutout;
        set->stages.emplace_back(std::move(cutout), std::vector<SharedTexture>{base_texture});
    }
    std::shared_ptr<const StageTextureSet> shared = std::move(set);
    if (base_texture) register_stage_textures(base_texture->id(), shared);
    return shared;
}

namespace {

thread_local std::map<std::uint32_t, std::weak_ptr<const StageTextureSet>> t_stage_sets;

}  // namespace

void register_stage_textures(std::uint32_t base_texture_id, const std::shared_ptr<const StageTextureSet>& set) {
    std::erase_if(t_stage_sets, [](const auto& entry) { return entry.second.expired(); });
    t_stage_sets.insert_or_assign(base_texture_id, set);
}

std::shared_ptr<const StageTextureSet> find_stage_textures(std::uint32_t base_texture_id) {
    auto it = t_stage_sets.find(base_texture_id);
    return it == t_stage_sets.end() ? nullptr : it->second.lock();
}

std::size_t registered_stage_texture_count() { return t_stage_sets.size(); }

}  // namespace orr
