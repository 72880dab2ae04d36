#include "water_art/breath_art.hpp"

#include <cmath>
#include <cstring>

#include "assets/asset_pack.hpp"
#include "core/rotation.hpp"
#include "decorations/prop.hpp"
#include "particles/owner_bindings.hpp"
#include "render_fx/effect_model.hpp"
#include "skeletal/skeletal.hpp"

namespace orr {

namespace {

std::uint32_t u32_at(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
}

Error truncated() { return Error("Truncated model data"); }

}  // namespace

Result<BreathTiming> check_breath_timer(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4) return truncated();
    if (std::memcmp(bytes.data(), "TAN ", 4) != 0) return make_error("Invalid breath timer");
    if (bytes.size() < 8) return truncated();
    if (u32_at(bytes, 4) != 2) return make_error("Invalid breath timer");
    if (bytes.size() < 76) return truncated();
    const std::uint32_t frames = u32_at(bytes, 72);
    if (frames > 10000) return make_error("Invalid model count/offset at 72: " + std::to_string(frames));
    if (bytes.size() < 88) return truncated();
    float total = 0.0f;
    const std::uint32_t raw = u32_at(bytes, 84);
    std::memcpy(&total, &raw, sizeof total);
    if (!std::isfinite(total)) return make_error("Non-finite model value at 84");
    if (frames == 0) return make_error("Invalid breath timing");
    const float frame_time = total / static_cast<float>(frames);
    if (!(frame_time >= 0.001f && frame_time <= 1.0f)) return make_error("Invalid breath timing");
    return BreathTiming{total, frame_time};
}

Result<std::size_t> find_tag_index(std::span<const ModelTag> tags, std::string_view name) {
    for (std::size_t i = 0; i < tags.size(); ++i)
        if (tags[i].name == name) return i;
    return make_error("Missing swimming attachment " + std::string(name));
}

Transform tag_world_transform(const Transform& pose, std::span<const ModelTag> tags, std::size_t index, float scale) {
    const Transform& tag = tags[index].transform;
    return Transform{quat_product(pose.rotation, tag.rotation),
                     rotate_vector(pose.rotation, tag.translation * scale) + pose.translation};
}

Result<BreathArt> load_breath_art(AssetPack& pack, platform::Gpu& gpu, const MaterialTable& materials,
                                  ParticleGraphics& graphics, std::span<const ModelTag> tags) {
    BreathArt art;
    const Prop prop = TRY(load_animated_prop(pack, BREATH_SHELL_MODEL, std::string(BREATH_SHELL_ANIMATION)));
    art.shell = TRY(prop_model_from_prop(prop));
    art.shell.skins.clear();
    for (const DecorationSurface& surface : art.shell.surfaces)
        art.shell.skins.insert_or_assign(surface.name, std::string(BREATH_SHELL_SKIN));

    const SkeletalDefinition definition = TRY(load_skeletal_definition(pack, BREATH_DEFINITION));
    const auto clip = definition.animations.find(BREATH_WARNING_CLIP);
    if (clip == definition.animations.end()) return make_error("Missing breath warning clip");
    const std::vector<std::uint8_t> bytes = TRY(read_asset_bytes(pack, definition.path + "/" + clip->second));
    const BreathTiming timing = TRY(check_breath_timer(bytes));

    TRY(load_model_textures(pack, gpu, art.shell, materials));
    std::optional<ParticleSystem> bubbles = TRY(read_tik_sprites(pack, BREATH_MODEL, materials, graphics));
    if (!bubbles) return make_error("Missing breath bubbles");
    art.bubbles = std::move(*bubbles);
    art.events = TRY(read_animation_script(pack, BREATH_DEFINITION));
    art.back_tag = TRY(find_tag_index(tags, "tag_back"));
    art.mouth_tag = TRY(find_tag_index(tags, "tag_mouth"));
    art.clip_length = timing.clip_length;
    art.frame_time = timing.frame_time;
    return art;
}

void update_breath_art(BreathArt& art, const Player& player) {
    const double threshold = player.breath.shell ? SHELL_BREATH_WARNING_SECONDS : BREATH_WARNING_SECONDS;
    art.shell_visible =
        player.breath.shell && player.immersion.level >= 2 && player.immersion.kind != LiquidKind::Lava;
    const double over = player.breath.submerged - threshold;
    if (player.immersion.level == 3 && over >= 0.0) {
        art.warning = true;
        art.warning_time = static_cast<float>(over);
        return;
    }
    // The next warning starts with no bubbles left from this one.
    if (art.warning) art.bubbles = clone_particle_system(art.bubbles);
    art.warning = false;
}

void set_water_view(BreathArt& art, const FogState& fog, Vec3 eye) {
    art.fog_view = fog;
    art.eye = eye;
}

void draw_breath_art(EffectFrame& frame, BreathArt& art, std::span<const ModelTag> tags, const Transform& pose,
                     float scale, float time, bool flag) {
    if (art.shell_visible && art.back_tag < tags.size()) {
        const Transform back = tag_world_transform(pose, tags, art.back_tag, scale);
        const auto meshes = animate_vertex_model(art.shell, back, scale, flag, time, true);
        for (std::size_t i = 0; i < meshes.size(); ++i) {
            EffectMeshData mesh{meshes[i].vertices, meshes[i].indices,
                                i < art.shell.textures.size() ? art.shell.textures[i] : nullptr};
            draw_effect_model_with_opacity(frame, mesh);
        }
    }
    if (art.warning && art.mouth_tag < tags.size()) {
        const ClipEvents clip{&art.events, std::string(BREATH_WARNING_CLIP), art.clip_length, art.frame_time, true};
        const OwnerBinding binding = breath_binding(clip, tag_world_transform(pose, tags, art.mouth_tag, scale));
        update_model_emitters(frame, art.bubbles, art.warning_time, scale, binding.gate, binding.placement, art.eye,
                              art.fog_view);
    }
}

}  // namespace orr
