#include "particles/character_emitters.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "collision/box_trace.hpp"

namespace orr {

OwnerBinding card_guard_binding(const CardGuardOwner& guard) {
    ClipEvents clip{guard.events, guard.clip, static_cast<float>(guard.frame_count) * guard.frame_time,
                    guard.frame_time, false};
    const Transform base = yaw_transform(guard.yaw, guard.position);
    return {[clip](const Emitter& e, float birth) { return switched_gate(clip, e, birth); },
            [guard, base](const Emitter& e, float birth) {
                const auto& tag = e.declaration().tag;
                if (!tag || !guard.actor.tag_pose) return base;
                const auto pose = guard.actor.tag_pose(guard.clip, birth, *tag);
                return pose ? compose_actor_tag(base, guard.scale, *pose) : base;
            }};
}

OwnerBinding snark_projectile_binding(const SnarkProjectileOwner& projectile) {
    return {default_emitter_gate, [projectile](const Emitter& e, float birth) {
                const float speed = projectile.snark_variant == 2 ? 700.0f : 600.0f;
                Transform t{shortest_arc_from_x(projectile.direction), projectile.position};
                t.translation -= projectile.direction * speed * (projectile.age - birth);
                if (e.declaration().tag && projectile.model)
                    t.translation = find_model_tag(*projectile.model, t, *e.declaration().tag, 1.0f);
                return t;
            }};
}

OwnerBinding snark_binding(const SnarkOwner& snark) {
    const Transform base = yaw_transform(snark.yaw, snark.position);
    return {default_emitter_gate, [snark, base](const Emitter& e, float birth) {
                const auto& tag = e.declaration().tag;
                if (!tag || !snark.actor.tag_pose) return base;
                float t = birth;
                if (snark.state == 0 || snark.state == 1) {
                    const auto length = snark.actor.clip_length ? snark.actor.clip_length(snark.clip) : std::nullopt;
                    // A clip the snark's model lacks leaves the particle at the snark.
                    if (!length) return base;
                    t = looping_clip_time(birth, *length);
                }
                const auto pose = snark.actor.tag_pose(snark.clip, t, *tag);
                return pose ? compose_actor_tag(base, snark.scale, *pose) : base;
            }};
}

OwnerBinding jabberwock_projectile_binding(const JabberwockProjectile& projectile) {
    return {[projectile](const Emitter& e, float birth) {
                if (projectile.stop_time && birth >= *projectile.stop_time) return false;
                return default_emitter_gate(e, birth);
            },
            [projectile](const Emitter&, float birth) {
                if (projectile.stop_time) return Transform{QUAT_IDENTITY, projectile.position};
                const float back = std::clamp(projectile.age - birth, 0.0f, 0.1f);
                return Transform{QUAT_IDENTITY, projectile.position - projectile.velocity * back};
            }};
}

std::optional<OwnerBinding> jabberwock_altar_binding(const std::map<std::string, Transform, std::less<>>& spots) {
    const auto it = spots.find("eye_altar");
    if (it == spots.end()) return std::nullopt;
    const Transform altar = it->second;
    return OwnerBinding{default_emitter_gate, [altar](const Emitter&, float) { return altar; }};
}

std::string select_burrow_clip(bool frozen, std::uint8_t variant, std::uint8_t state, std::uint64_t counter) {
    if (frozen) return "death_frozen";
    static constexpr std::array<const char*, 3> ATTACKS = {"attack_slash", "attack_pincers", "attack_sting"};
    static constexpr std::array<const char*, 3> PAINS = {"pain_shakeoff", "pain_folding", "pain_strong"};
    switch (state) {
        case 0: return variant == 2 ? "idle" : "ready";
        case 1: return "idle_base";
        case 2: return "burrow_up";
        case 3: return "walk";
        case 4:
        case 7: return "run";
        case 5: return ATTACKS[counter % 3];
        case 6: return "burrow_down";
        case 8: return PAINS[counter % 3];
        case 9: return "jump_attack";
        case 10: return "attack_attach";
        case 11: return "attack_suck";
        case 12: return "attack_death";
        case 13: return "jump_land";
        case 14: return variant == 2 ? "death_norm" : ((counter & 1) ? "death02" : "death01");
        default: return "idle";
    }
}

namespace {

void clear_marker(AimMarker& marker) {
    marker.placement.reset();
    marker.time = 0.0f;
}

bool finite3(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void update_aim_marker_emitters(EffectFrame& frame, AimMarker& marker, const CollisionWorld& world,
                                std::span<const EntityBox> targets, const std::optional<Aim>& aim, float dt,
                                Vec3 camera, const FogState& fog) {
    if (!aim || aim->weapon >= marker.rules.size() || marker.rules[aim->weapon].reticle_kind == 0 ||
        !finite3(aim->origin)) {
        clear_marker(marker);
        return;
    }
    const Vec3 d = aim->direction;
    const float inverse = 1.0f / std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!std::isfinite(inverse) || !std::isnormal(inverse)) {
        clear_marker(marker);
        return;
    }
    const AimRule& rule = marker.rules[aim->weapon];
    const Vec3 end = aim->origin + d * inverse * rule.range;
    const Trace trace = trace_box(world, aim->origin, end, Vec3(0.0f));
    if (trace.start_solid || trace.all_solid) {
        clear_marker(marker);
        return;
    }
    const auto hit = find_nearest_box_hit(BoxTargets{world, targets}, aim->origin, end, Vec3(0.0f));
    const float f = hit ? hit->fraction : trace.fraction;
    const Vec3 position = aim->origin + (end - aim->origin) * (f * 0.9f);
    const bool keep = marker.placement && marker.placement->weapon == aim->weapon &&
                      length3(position - marker.placement->position) <= 256.0f;
    if (!keep) {
        marker.system = clone_particle_system(marker.system);
        marker.time = 0.0f;
    }
    marker.placement = AimPlacement{aim->weapon, position};
    // A frame time that is not a number does not move the marker's clock.
    marker.time += std::isnan(dt) ? 0.0f : std::clamp(dt, 0.0f, 0.1f);
    const std::string_view wanted = rule.reticle_kind == 4 ? "red" : "blue";
    update_model_emitters(
        frame, marker.system, marker.time, 1.0f,
        [wanted](const Emitter& e, float) { return e.declaration().name == wanted; },
        [position](const Emitter&, float) { return Transform{QUAT_IDENTITY, position}; }, camera, fog);
}

}  // namespace orr
