#include "acting/acting.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "assets/asset_pack.hpp"
#include "core/rotation.hpp"
#include "decorations/prop.hpp"
#include "materials/material.hpp"
#include "materials/texture.hpp"
#include "platform/gpu.hpp"
#include "render_fx/effect_model.hpp"
#include "skeletal/pose.hpp"
#include "weapons/vertex_model.hpp"

namespace orr {

namespace {

constexpr std::array<std::string_view, 10> IDLE_PREFIXES = {
    "knife_idle", "cards_idle", "mallet_idle", "jbomb_idle", "wand_idle",
    "jacks_idle", "dice_idle",  "staff_idle",  "buss_idle",  "idle_base_01_play",
};
constexpr std::array<std::string_view, 10> NAMED_CLIPS = {
    "talk_01", "talk_02", "talk_03", "talk_04", ACTING_PAIN_CLIP, ACTING_IDLE_CLIP, ACTING_READY_CLIP,
    "talk_gnomes_01", "talk_gnomes_02", "talk_gnomes_03",
};

bool is_weapon_idle_of(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix) || name.size() == prefix.size()) return false;
    return std::ranges::all_of(name.substr(prefix.size()), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_current(const ActingState& a, std::string_view name) { return a.current && *a.current == name; }

// A clip the model lacks cannot run: asking for it changes nothing.
bool make_current(ActingState& a, std::string_view name) {
    if (!a.clips.contains(name)) return false;
    a.current = std::string(name);
    a.time = 0.0f;
    return true;
}

void collect_events(ActingState& a, const SkeletalAnimation& clip, float from, float to) {
    const EventWindow window{from, to, clip_length(clip), clip.frame_time, false, from == 0.0f};
    for (const AnimationEvent* event : collect_animation_events(a.event_table, *a.current, window)) {
        float at = 0.0f;
        if (event->when == EventFrame::Frame) at = static_cast<float>(event->frame) * clip.frame_time;
        if (event->when == EventFrame::Last) at = std::max(window.duration - clip.frame_time, 0.0f);
        if (event->when == EventFrame::Exit) at = window.duration;
        a.queued_events.push_back(ActingEvent{*a.current, at, *event});
    }
}

void advance_clip(ActingState& a, float dt) {
    if (!a.current) return;
    const auto clip = a.clips.find(*a.current);
    const float length = clip == a.clips.end() ? 0.0f : clip_length(clip->second);
    const float before = a.time;
    if (before >= length) {
        a.current.reset();
        return;
    }
    a.time = std::min(before + dt, length);
    collect_events(a, clip->second, before, a.time);
}

void stop_unless_pain(ActingState& a, float dt) {
    if (!is_current(a, ACTING_PAIN_CLIP)) a.current.reset();
    a.idle_time = 0.0f;
    advance_clip(a, dt);
}

void idle(ActingState& a, float dt) {
    const float before = a.idle_time;
    a.idle_time += dt;
    if (before < READY_IDLE_SECONDS && a.idle_time >= READY_IDLE_SECONDS) {
        make_current(a, ACTING_READY_CLIP);
    } else if (a.idle_time >= WEAPON_IDLE_SECONDS) {
        const std::string_view prefix = weapon_idle_prefix(a.weapon_key);
        std::vector<std::string_view> idles;
        for (const auto& [name, clip] : a.clips) {
            if (is_weapon_idle_of(name, prefix)) idles.push_back(name);
        }
        if (!idles.empty()) {
            make_current(a, idles[a.idle_rotation % idles.size()]);
            a.idle_rotation += 1;
        }
        a.idle_time = READY_IDLE_SECONDS;
    }
    advance_clip(a, dt);
}

std::optional<std::uint32_t> bone_named(const Skeleton& skeleton, std::string_view name) {
    for (std::size_t i = 0; i < skeleton.bones.size(); ++i)
        if (skeleton.bones[i].name == name) return static_cast<std::uint32_t>(i);
    return std::nullopt;
}

Result<ActingProp> load_prop(AssetPack& pack, std::string_view model, const PropTextureLoader& textures) {
    const Prop prop = TRY(load_animated_prop(pack, model, std::nullopt));
    ActingProp out;
    out.model = TRY(prop_decoration_model(prop));
    if (!textures) return out;
    for (const DecorationSurface& surface : out.model.surfaces) out.textures.push_back(TRY(textures(out.model, surface)));
    return out;
}

}  // namespace

PropTextureLoader gpu_prop_texture_loader(AssetPack& pack, platform::Gpu& gpu, const MaterialTable& materials) {
    return PropTextureLoader([&pack, &gpu, &materials](const DecorationModel& model,
                                                      const DecorationSurface& surface) -> Result<EffectTexture> {
        auto skin = model.skins.find(surface.name);
        if (skin == model.skins.end()) skin = model.skins.find("all");
        if (skin == model.skins.end()) return make_error(fmt::format("Prop surface {} has no skin", surface.name));
        std::optional<std::string> file = resolve_texture_path(pack, fmt::format("{}/{}", model.folder, skin->second), materials);
        if (!file) file = resolve_texture_path(pack, skin->second, materials);
        if (!file) return make_error(fmt::format("Prop skin not found: {}", skin->second));
        const TextureImage image = TRY(decode_texture_file(pack, *file));
        platform::TextureOptions options;
        options.filter = platform::TextureFilter::Linear;
        return std::make_shared<const platform::Texture>(
            TRY(gpu.create_texture(image.width, image.height, image.pixels, options)));
    });
}

bool is_acting_clip(std::string_view name) {
    if (std::ranges::find(NAMED_CLIPS, name) != NAMED_CLIPS.end()) return true;
    return std::ranges::any_of(IDLE_PREFIXES, [&](std::string_view prefix) { return is_weapon_idle_of(name, prefix); });
}

std::string_view weapon_idle_prefix(std::uint64_t weapon) {
    return IDLE_PREFIXES[std::min<std::uint64_t>(weapon, IDLE_PREFIXES.size() - 1)];
}

float clip_length(const SkeletalAnimation& clip) { return static_cast<float>(clip.frames.size()) * clip.frame_time; }

Result<ActingState> load_acting(AssetPack& pack, const SkeletalDefinition& definition, const Skeleton& skeleton,
                                const PropTextureLoader& textures) {
    ActingState acting;
    const auto bone_count = static_cast<std::uint32_t>(skeleton.bones.size());
    for (const auto& [name, file] : definition.animations) {
        if (!is_acting_clip(name)) continue;
        const std::vector<std::uint8_t> bytes = TRY(read_asset_bytes(pack, fmt::format("{}/{}", definition.path, file)));
        acting.clips.emplace(name, TRY(parse_skan_animation_strict(bytes, bone_count).context("Clip " + name)));
    }
    acting.event_table = TRY(read_animation_event_file(pack, ACTING_MODEL));
    for (const auto& [clip, events] : acting.event_table) {
        for (const AnimationEvent& event : events) {
            const auto* attach = std::get_if<event_command::AttachModel>(&event.command);
            if (!attach) continue;
            if (!bone_named(skeleton, attach->tag))
                return make_error(fmt::format("Missing idle attachment tag {}", attach->tag));
            if (acting.attachments.contains(attach->model)) continue;
            acting.attachments.emplace(attach->model, TRY(load_prop(pack, attach->model, textures)));
        }
    }
    return acting;
}

void start_acting_clip(ActingState& acting, std::string_view name) { make_current(acting, name); }

void step_acting(ActingState& a, float dt, const ActingInputs& in) {
    if (!(dt > 0.0f)) return;
    if (in.interrupted || !in.may_act || in.weapon != a.weapon_key) {
        a.current.reset();
        a.idle_time = 0.0f;
        a.hurt = false;
        a.weapon_key = in.weapon;
        return;
    }
    if (a.hurt) {
        a.hurt = false;
        a.idle_time = 0.0f;
        if (!is_current(a, ACTING_PAIN_CLIP)) make_current(a, ACTING_PAIN_CLIP);
        advance_clip(a, dt);
        return;
    }
    if (a.requested_gesture && a.clips.contains(*a.requested_gesture)) {
        if (!in.full_body) return stop_unless_pain(a, dt);
        a.idle_time = 0.0f;
        if (!is_current(a, *a.requested_gesture)) make_current(a, *a.requested_gesture);
        advance_clip(a, dt);
        return;
    }
    if (!in.full_body) return stop_unless_pain(a, dt);
    if (!a.current) return idle(a, dt);
    if (a.current->starts_with("talk_")) return stop_unless_pain(a, dt);
    advance_clip(a, dt);
}

float acting_clip_weight(float time, float length) {
    return std::clamp((length - time) / ACTING_FADE_SECONDS, 0.0f, 1.0f) * std::min(time / ACTING_FADE_SECONDS, 1.0f);
}

std::optional<ActingBlend> acting_blend(const ActingState& a, bool full_body) {
    if (a.current) {
        const auto clip = a.clips.find(*a.current);
        const float length = clip == a.clips.end() ? 0.0f : clip_length(clip->second);
        return ActingBlend{*a.current, a.time, acting_clip_weight(a.time, length), false};
    }
    if (full_body && a.idle_time >= READY_IDLE_SECONDS)
        return ActingBlend{std::string(ACTING_IDLE_CLIP), a.idle_time - READY_IDLE_SECONDS, 1.0f, true};
    return std::nullopt;
}

void blend_acting_pose(const ActingState& acting, std::vector<Transform>& pose, const std::vector<bool>& mask,
                       bool full_body) {
    const std::optional<ActingBlend> blend = acting_blend(acting, full_body);
    if (!blend || !(blend->weight > 0.0f)) return;
    const auto clip = acting.clips.find(blend->clip);
    if (clip == acting.clips.end()) return;
    const PoseList sampled = sample_animation_frame(clip->second, blend->time, blend->loop);
    const std::size_t n = std::min(pose.size(), sampled.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (!full_body && !(i < mask.size() && mask[i])) continue;
        pose[i] = quat_slerp(pose[i], sampled[i], blend->weight);
    }
}

std::vector<ActingAttachmentDraw> active_acting_attachments(const ActingState& acting, const Skeleton& skeleton) {
    std::vector<ActingAttachmentDraw> out;
    if (!acting.current) return out;
    const auto clip = acting.clips.find(*acting.current);
    if (clip == acting.clips.end()) return out;
    const AnimationState state = run_model_animation_events(acting.event_table, *acting.current, acting.time,
                                                            clip_length(clip->second), clip->second.frame_time, false);
    for (const auto& [tag, attachment] : state.attachments) {
        const std::optional<std::uint32_t> bone = bone_named(skeleton, tag);
        const auto prop = acting.attachments.find(attachment.model);
        if (!bone || prop == acting.attachments.end()) continue;
        out.push_back(ActingAttachmentDraw{*bone, &prop->second, attachment.age, attachment.scale});
    }
    return out;
}

void draw_acting_attachments(EffectFrame& frame, const ActingState& acting, const Skeleton& skeleton,
                             std::span<const Transform> posed_bones, const Transform& actor, float actor_scale) {
    for (const ActingAttachmentDraw& draw : active_acting_attachments(acting, skeleton)) {
        if (draw.bone >= posed_bones.size()) continue;
        const Transform& bone = posed_bones[draw.bone];
        const Transform at{quat_product(actor.rotation, bone.rotation),
                           actor.translation + rotate_vector(actor.rotation, bone.translation * actor_scale)};
        const DecorationModel& model = draw.prop->model;
        for (std::size_t s = 0; s < model.surfaces.size(); ++s) {
            const DecorationSurface& surface = model.surfaces[s];
            if (!surface.frames || s >= draw.prop->textures.size()) continue;
            const std::vector<Vec3> positions =
                animate_vertex_model(*surface.frames, model.frame_rate, draw.time, true, at, draw.scale * actor_scale);
            EffectMeshData mesh;
            mesh.vertices.resize(positions.size());
            for (std::size_t v = 0; v < positions.size(); ++v) {
                mesh.vertices[v].position = positions[v];
                if (v < surface.texcoords.size()) mesh.vertices[v].texcoord = surface.texcoords[v];
            }
            mesh.indices = surface.triangles;
            mesh.texture = draw.prop->textures[s];
            draw_effect_model(frame, mesh, true, draw.time, 1.0f);
        }
    }
}

Result<void> load_saved_gesture(ActingState& acting, const ActingSave& saved) {
    if (!std::isfinite(saved.idle) || !(saved.idle >= 0.0f) || saved.weapon >= IDLE_PERFORMANCES)
        return make_error("Invalid saved idle performance");
    if (saved.current) {
        const auto clip = acting.clips.find(saved.current->clip);
        if (clip == acting.clips.end()) return make_error("Unknown saved Zurod gesture");
        const float t = saved.current->time;
        if (!std::isfinite(t) || !(t >= 0.0f) || t > clip_length(clip->second))
            return make_error("Invalid saved gesture time");
    }
    acting.current = saved.current ? std::optional<std::string>(saved.current->clip) : std::nullopt;
    acting.time = saved.current ? saved.current->time : 0.0f;
    acting.idle_rotation = saved.cycle;
    acting.weapon_key = saved.weapon;
    acting.idle_time = saved.idle;
    acting.hurt = false;
    acting.remembered_sanity.reset();
    acting.queued_events.clear();
    return ok();
}

ActingSave capture_acting(const ActingState& acting) {
    ActingSave saved;
    if (acting.current) saved.current = CurrentGesture{*acting.current, acting.time};
    saved.cycle = acting.idle_rotation;
    saved.weapon = acting.weapon_key;
    saved.idle = acting.idle_time;
    return saved;
}

}  // namespace orr
