#include "particles/map_emitters.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "assets/asset_pack.hpp"
#include "bsp/entity_values.hpp"
#include "core/integer_text.hpp"
#include "core/rotation.hpp"
#include "core/std_output.hpp"
#include "core/text.hpp"
#include "decorations/prop.hpp"
#include "materials/material.hpp"
#include "particles/emitter_blocks.hpp"
#include "particles/light_style/light_style.hpp"
#include "particles/model_definitions.hpp"
#include "particles/sprites.hpp"

namespace orr {

namespace {

constexpr std::array<std::string_view, 16> SUPPORTED_NAMES = {
    "p_h1.tik",          "p_h2.tik",           "p_m1.tik",
    "p_m2.tik",          "firefly.tik",        "lantern.tik",
    "al_fire1.tik",      "fx_mockturtle_launcher.tik", "fx_waterfall_g1.tik",
    "fx_waterfall_g2.tik", "fx_waterfall_g3.tik", "fx_bubbles_air.tik",
    "fx_bubbles_noair.tik", "fx_mushroom_steam.tik", "fx_wfall_face.tik",
    "fx_wfall_face_qlair.tik",
};

constexpr std::array<std::string_view, 10> WEAPON_KEYS = {"knife",   "cards",     "mallet",   "jackbomb",    "icewand",
                                                          "jacks",   "demondice", "eyestaff", "blunderbuss", "watch"};

constexpr std::string_view LANTERN = "lantern.tik";

std::string_view strip_models_prefix(std::string_view name) {
    while (name.starts_with("models/")) name.remove_prefix(7);
    return name;
}

// Digits with an optional "+", no overflow; anything else is 0.
std::uint32_t spawnflags_of(const MapEntity& entity) {
    const auto value = entity_value(entity, "spawnflags");
    if (!value) return 0;
    const auto flags = parse_decimal_integer<std::uint32_t>(*value);
    return flags ? *flags : 0;
}

bool excluded_at(std::uint32_t flags, std::uint8_t difficulty) {
    static constexpr std::uint32_t BITS[4] = {1u << 8, 1u << 9, 1u << 10, 1u << 10};
    return (flags & BITS[std::min<std::uint8_t>(difficulty, 3)]) != 0;
}

bool is_weapon_altar(std::string_view file) {
    return std::any_of(WEAPON_KEYS.begin(), WEAPON_KEYS.end(),
                       [&](std::string_view key) { return file == fmt::format("altar_{}.tik", key); });
}

std::string_view strip_tik(std::string_view name) {
    while (name.ends_with(".tik")) name.remove_suffix(4);
    return name;
}

struct LoadedProp {
    PropTagTracks tracks;
    float scale = 1.0f;
    float frame_time = 0.05f;
    std::uint64_t frames = 0;
};

// The tag tracks of a vertex-animated prop; a skeletal prop carries none here.
std::optional<LoadedProp> load_prop(AssetPack& pack, std::string_view file, const std::optional<std::string>& anim) {
    auto prop = load_animated_prop(pack, strip_tik(file), anim);
    if (!prop) return std::nullopt;
    LoadedProp out;
    out.scale = prop->definition.scale;
    if (const auto* tan = std::get_if<TanModel>(&prop->model)) {
        out.tracks.tag_positions = tan->tag_positions;
        out.tracks.tag_rotations = tan->tag_rotations;
        out.frame_time = tan->frame_interval;
        if (!tan->surfaces.empty()) out.frames = tan->surfaces.front().frames.size();
        else if (!tan->tag_positions.empty()) out.frames = tan->tag_positions.begin()->second.size();
    } else if (const auto* skeletal = std::get_if<SkeletalProp>(&prop->model)) {
        out.frame_time = skeletal->animation.frame_time;
        out.frames = skeletal->animation.frames.size();
    }
    return out;
}

Quat conjugate(const Quat& q) { return quat_xyzw(-q.x, -q.y, -q.z, q.w); }

}  // namespace

std::string authored_emitters_line(std::size_t count) { return fmt::format("Particles: {} authored emitters", count); }

bool is_supported_emitter_model(std::string_view file) {
    if (!file.ends_with(".tik")) return false;
    if (file.starts_with("altar_") || file.starts_with("fx_emitter_") || file.starts_with("fx_aaron_")) return true;
    return std::find(SUPPORTED_NAMES.begin(), SUPPORTED_NAMES.end(), file) != SUPPORTED_NAMES.end();
}

Quat entity_rotation(const MapEntity& entity) {
    Vec3 pyr(0.0f);
    std::optional<Vec3> angles;
    if (auto v = entity_value(entity, "angles")) angles = parse_entity_vector(*v);
    if (angles) {
        pyr = *angles;
    } else if (auto a = entity_value(entity, "angle")) {
        const auto value = parse_entity_float(*a);
        if (value) {
            if (*value == -1.0f) pyr = Vec3(-90.0f, 0.0f, 0.0f);
            else if (*value == -2.0f) pyr = Vec3(90.0f, 0.0f, 0.0f);
            else pyr = Vec3(0.0f, *value, 0.0f);
        }
    }
    return quat_from_euler_degrees(Vec3(pyr.z, pyr.x, pyr.y));
}

Result<ParticleSystem> spawn_map_emitters(AssetPack& pack, const BspMap& map, ParticleGraphics& graphics) {
    const MaterialTable materials = TRY(load_material_scripts(pack));
    ParticleSystem system;
    system.random_state = MAP_RANDOM_STATE;
    for (std::size_t index = 0; index < map.entities.size(); ++index) {
        const MapEntity& entity = map.entities[index];
        const auto model_value = entity_value(entity, "model");
        if (!model_value) continue;
        const std::string file(strip_models_prefix(*model_value));
        if (!is_supported_emitter_model(file)) continue;
        if (excluded_at(spawnflags_of(entity), map.difficulty)) continue;
        const auto origin_value = entity_value(entity, "origin");
        const std::optional<Vec3> origin = origin_value ? parse_entity_vector(*origin_value) : std::nullopt;
        if (!origin) continue;

        const std::vector<std::uint8_t> bytes = TRY(read_asset_bytes(pack, "models/" + file));
        const std::string text = decode_utf8_lossy(bytes);
        std::vector<EmitterDeclaration> declarations = parse_emitter_blocks(text);

        std::optional<std::string> anim;
        if (auto a = entity_value(entity, "anim")) anim = std::string(*a);
        else if (file == LANTERN) anim = "lantern";
        const std::optional<LoadedProp> prop = load_prop(pack, file, anim);

        float scale = 1.0f;
        if (auto s = entity_value(entity, "scale")) {
            const auto v = parse_entity_float(*s);
            if (v && std::isfinite(*v)) scale = *v;
        }
        // The entity's own scale is clamped before the prop's scale applies.
        const float size_factor = (prop ? prop->scale : 1.0f) * std::clamp(scale, 0.01f, 10.0f);
        const Quat q = entity_rotation(entity);
        AnimationEvents events = TRY(load_tiki_animation_events(text));

        const std::string classname = ascii_lower(entity_value(entity, "classname").value_or(""));
        const bool item = classname.size() >= 5 && classname.starts_with("item_");
        const bool altar = is_weapon_altar(file);
        const bool lantern = file == LANTERN;

        for (EmitterDeclaration& declaration : declarations) {
            if (altar) declaration.alpha *= 0.12f;
            Quat world_rotation = q;
            Vec3 world_position = *origin;
            if (declaration.tag) {
                if (!prop) continue;
                const auto pos = prop->tracks.tag_positions.find(*declaration.tag);
                const auto rot = prop->tracks.tag_rotations.find(*declaration.tag);
                if (pos == prop->tracks.tag_positions.end() || rot == prop->tracks.tag_rotations.end() ||
                    pos->second.empty() || rot->second.empty())
                    continue;
                world_rotation = quat_product(q, rot->second.front());
                world_position = *origin + rotate_vector(q, pos->second.front() * size_factor);
            }
            MaterialStage stage = resolve_sprite(materials, declaration.model);
            std::vector<ParticleTexture> frames = TRY(load_sprite_frames(pack, stage, materials, graphics));
            const bool complete = !frames.empty() && frames.size() == stage.textures.size();
            if (!declaration.has_light() && !complete) continue;
            std::optional<LightStyle> style = TRY(load_light_style(pack, declaration.light_style));
            if (lantern && !frames.empty() && frames.front()) {
                const float factor = static_cast<float>(frames.front()->width()) / 64.0f;
                declaration.size_min *= factor;
                declaration.size_max *= factor;
            }
            Emitter e;
            if (style) e.light_sample = sample_light_style(*style, 0.0f);
            e.owner = index;
            e.world_rotation = world_rotation;
            e.world_position = world_position;
            e.local_rotation = quat_product(conjugate(q), world_rotation);
            e.local_translation = rotate_vector(conjugate(q), world_position - *origin);
            e.scale = size_factor;
            e.spawn_accumulator = lantern ? 1.0f : 0.0f;
            e.item = item;
            e.additive = is_additive_stage(stage) ? 1 : 0;
            e.active = !declaration.start_off;
            e.animation_state = 2;
            e.art = std::make_shared<const EmitterArt>(
                EmitterArt{std::move(declaration), std::move(frames), std::move(stage), std::move(style)});
            system.emitters.push_back(std::move(e));
        }

        EmitterOwner owner;
        owner.animation = anim.value_or("idle");
        owner.entity = index;
        owner.events = std::move(events);
        owner.rotation = q;
        owner.origin = *origin;
        owner.scale = size_factor;
        if (prop) {
            owner.prop = prop->tracks;
            owner.frame_time = prop->frame_time;
            owner.animation_length =
                prop->frames ? std::max(static_cast<float>(prop->frames) * prop->frame_time, 0.001f) : 1.0f;
        }
        system.owners.push_back(std::move(owner));
    }
    system.materials = TRY(graphics.particle_materials());
    // A failed write is remembered for the end of the run; the map still loads.
    report_line(StdStream::Out, authored_emitters_line(system.emitters.size()) + "\n");
    return system;
}

}  // namespace orr
