#include "particles/owner_bindings.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/rotation.hpp"

namespace orr {

namespace {

Transform onto_tag(Transform t, const Emitter& e, const TagModel& model, float scale) {
    if (const auto& tag = e.declaration().tag) t.translation = find_model_tag(model, t, *tag, scale);
    return t;
}

// The emitter's tag on the actor at the clip time, put into the world; the
// base itself without a tag or when the actor lacks it.
Transform actor_tag_placement(const EmitterActor& actor, const std::string& clip, float time, const Transform& base,
                              float scale, const Emitter& e) {
    const auto& tag = e.declaration().tag;
    if (!tag || !actor.tag_pose) return base;
    const auto pose = actor.tag_pose(clip, time, *tag);
    return pose ? compose_actor_tag(base, scale, *pose) : base;
}

}  // namespace

void keep_system_for_state(KeptSystem& kept, const ParticleSystem& source, std::uint32_t state, float time) {
    if (!kept.state || *kept.state != state || time < kept.time) kept.system = clone_particle_system(source);
    kept.state = state;
    kept.time = time;
}

OwnerBinding fixed_binding(const Transform& placement) {
    return {default_emitter_gate, [placement](const Emitter&, float) { return placement; }};
}

OwnerBinding potion_pour_binding(Vec3 beaker_spot, const TagModel& model) {
    return {[](const Emitter& e, float birth) { return birth < 5.5f && default_emitter_gate(e, birth); },
            [beaker_spot, model](const Emitter& e, float birth) {
                const float p = std::clamp((birth - 1.0f) / 4.0f, 0.0f, 1.0f);
                const float angle = p * 2.3561945f;
                const Transform t{quat_xyzw(std::sin(angle / 2.0f), 0.0f, 0.0f, std::cos(angle / 2.0f)),
                                  beaker_spot + Vec3(0.0f, 8.0f * p, 64.0f * p)};
                return onto_tag(t, e, model, 1.0f);
            }};
}

OwnerBinding drinking_binding(const EmitterActor& actor, const Transform& base, const TagModel& held) {
    return {default_emitter_gate, [actor, base, held](const Emitter& e, float birth) {
                const Transform t =
                    compute_actor_tag_transform(actor, "tag_weapon", "drink", birth, base, 1.0f, false).value_or(base);
                return onto_tag(t, e, held, 1.0f);
            }};
}

OwnerBinding breath_binding(const ClipEvents& warning, const Transform& mouth) {
    return {[warning](const Emitter& e, float birth) { return switched_gate(warning, e, birth); },
            [mouth](const Emitter&, float) { return mouth; }};
}

OwnerBinding clip_actor_binding(const ClipActorOwner& owner) {
    const Transform base = yaw_transform(owner.yaw, owner.position);
    return {[clip = owner.clip](const Emitter& e, float birth) { return switched_gate(clip, e, birth); },
            [owner, base](const Emitter& e, float birth) {
                const float t = owner.clip.looping ? looping_clip_time(birth, owner.clip.length) : birth;
                return actor_tag_placement(owner.actor, owner.clip.clip, t, base, owner.scale, e);
            }};
}

bool burrow_effect_runs(std::uint8_t state, std::uint8_t variant) { return variant != 2 && (state == 2 || state == 6); }

OwnerBinding wildlife_attachment_binding(const WildlifeAttachment& a) {
    return {default_emitter_gate, [a](const Emitter& e, float birth) {
                const float t = birth + (a.creature_clip_time - a.age);
                Transform placed = a.creature_base;
                if (a.creature.tag_pose)
                    if (const auto pose = a.creature.tag_pose(a.clip, t, a.tag))
                        placed = compose_actor_tag(a.creature_base, a.creature_scale, *pose);
                return a.model ? onto_tag(placed, e, *a.model, 1.0f) : placed;
            }};
}

bool wildlife_state_loops(std::uint8_t state) {
    return state == 0 || state == 2 || state == 3 || state == 9 || state == 14 || state == 16;
}

float queen_beam_clock(float age) { return std::fmod(age, 0.125f); }

OwnerBinding queen_beam_binding(Vec3 start, Vec3 end) {
    const Transform t{shortest_arc_from_x(normalize_or_zero(end - start)), start};
    return fixed_binding(t);
}

OwnerBinding npc_projectile_binding(Vec3 position, const Quat& rotation, Vec3 direction, float age,
                                    const std::optional<TagModel>& model) {
    return {default_emitter_gate, [=](const Emitter& e, float birth) {
                const Transform t{rotation, position - direction * 500.0f * (age - birth)};
                return model ? onto_tag(t, e, *model, 1.0f) : t;
            }};
}

OwnerBinding magma_projectile_binding(Vec3 position, Vec3 direction, float age) {
    const Quat arc = shortest_arc_from_x(normalize_or_zero(direction));
    return {default_emitter_gate, [=](const Emitter&, float birth) {
                return Transform{arc, position - direction * 700.0f * (age - birth)};
            }};
}

std::pair<std::string, bool> clockwork_clip(std::uint8_t state, bool frozen, std::uint8_t counter) {
    static constexpr std::array<std::pair<const char*, bool>, 13> CLIPS = {{
        {"idle", true}, {"twitch", false}, {"idle_base_2_ready", false}, {"ready", true}, {"walk_slow", true},
        {"walk_norm", true}, {"attack_punch", false}, {"range_fist_ready", false}, {"range_fist_fire", false},
        {"range_fist_back", false}, {"range_steam_ready", false}, {"range_steam_fire", false},
        {"range_steam_back", false},
    }};
    if (state < CLIPS.size()) return {CLIPS[state].first, CLIPS[state].second};
    if (state == CLIPS.size()) {
        static constexpr std::array<const char*, 3> PAINS = {"pain01", "pain02", "pain03"};
        return {PAINS[std::min<std::uint8_t>(counter, 2)], false};
    }
    if (frozen) return {"death_frozen", false};
    return {counter % 2 == 0 ? "death01" : "death02", false};
}

OwnerBinding ice_muzzle_binding(const Transform& base, const TagModel& wand, float scale) {
    return {[](const Emitter& e, float) { return e.declaration().name == "ice_effect"; },
            [base, wand, scale](const Emitter& e, float) {
                const auto& tag = e.declaration().tag;
                return Transform{base.rotation, find_model_tag(wand, base, tag ? *tag : "tag_barrel", scale)};
            }};
}

OwnerBinding magma_binding(const MagmaOwner& magma) {
    const float duration = static_cast<float>(magma.frame_count) * magma.frame_time;
    const bool looping = (magma.phase & 13) == 0;
    const ClipEvents clip{magma.events, magma.clip, duration, magma.frame_time, looping};
    const Transform base = yaw_transform(magma.yaw, magma.feet);
    return {[clip](const Emitter& e, float birth) { return switched_gate(clip, e, birth); },
            [magma, base, duration, looping](const Emitter& e, float birth) {
                const float c = looping ? looping_clip_time(birth, duration) : birth;
                return actor_tag_placement(magma.actor, magma.clip, c, base, magma.scale, e);
            }};
}

OwnerBinding qlair_limited_binding(float stop_time, const Transform& placement) {
    return {[stop_time](const Emitter& e, float birth) { return default_emitter_gate(e, birth) && birth < stop_time; },
            [placement](const Emitter&, float) { return placement; }};
}

OwnerBinding gnome_pipe_binding(const GnomePipeOwner& owner) {
    return {[](const Emitter& e, float birth) { return default_emitter_gate(e, birth) && birth + 1.4f < 47.15f; },
            [owner](const Emitter& e, float birth) {
                Transform t = owner.gnome_start;
                if (owner.clip_at) {
                    const auto [clip, clip_time] = owner.clip_at(birth + 1.4f);
                    t = compute_actor_tag_transform(owner.gnome, "tag_pipe", clip, clip_time, owner.gnome_start,
                                                    owner.gnome_scale, clip == "idle")
                            .value_or(owner.gnome_start);
                }
                return onto_tag(t, e, owner.pipe, owner.gnome_scale);
            }};
}

OwnerBinding cinema_steam_binding(std::uint8_t vent, const Transform& spot) {
    return {[vent](const Emitter&, float b) {
                switch (vent) {
                    case 0: return 13.95f <= b && b < 16.15f;
                    case 1: return 15.45f <= b && b < 16.95f;
                    case 2: return (16.95f <= b && b < 18.45f) || (31.3f <= b && b < 33.4f);
                    default: return false;
                }
            },
            [spot](const Emitter&, float) { return spot; }};
}

std::pair<std::string, bool> duchess_clip(std::uint8_t action) {
    static constexpr std::array<const char*, 9> CLIPS = {"run",   "attack_4", "attack_2", "attack_3", "attack_1",
                                                         "raise", "run_away", "pain1",    "death"};
    if (action >= CLIPS.size()) return {"", false};
    return {CLIPS[action], action == 0 || action == 6};
}

OwnerBinding pig_creation_binding(const EmitterActor& duchess, const std::string& clip, float f, const Transform& base) {
    return {[f](const Emitter&, float birth) { return birth + f < 18.0f * f; },
            [duchess, clip, f, base](const Emitter&, float birth) {
                return compute_actor_tag_transform(duchess, "tag_pigbaby", clip, birth + f, base, 1.0f, false)
                    .value_or(base);
            }};
}

OwnerBinding peppermill_binding(const EmitterActor& duchess, const Transform& base, const TagModel& peppermill) {
    return {[](const Emitter& e, float) { return e.declaration().name == "pepperamb2"; },
            [duchess, base, peppermill](const Emitter& e, float birth) {
                const Transform t =
                    compute_actor_tag_transform(duchess, "tag_weapon", "run_away", birth, base, 1.0f, true).value_or(base);
                return onto_tag(t, e, peppermill, 1.0f);
            }};
}

OwnerBinding pig_explosion_binding(Vec3 position) {
    return {open_gate, [position](const Emitter&, float) { return Transform{QUAT_IDENTITY, position}; }};
}

OwnerBinding flying_pig_binding(Vec3 position, Vec3 velocity, float clock) {
    return {default_emitter_gate, [=](const Emitter&, float birth) {
                return yaw_transform(std::atan2(velocity.y, velocity.x), position - velocity * (clock - birth));
            }};
}

OwnerBinding duchess_clip_binding(const EmitterActor& duchess, const std::string& clip, const Transform& base) {
    return {open_gate, [duchess, clip, base](const Emitter& e, float birth) {
                const auto& tag = e.declaration().tag;
                if (!tag) return base;
                return compute_actor_tag_transform(duchess, *tag, clip, birth, base, 1.0f, false).value_or(base);
            }};
}

}  // namespace orr
