// Owners of analytic emitters among characters and creatures: card guards,
// snarks and their projectiles, the Jabberwock's projectiles and eye altar,
// and the aim marker, which places its own effect along the aim.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "collision/collision_world.hpp"
#include "particles/owner_pieces.hpp"

namespace orr {

// A card guard as its emitters read it; `clip` is the clip its state plays.
struct CardGuardOwner {
    std::string clip;
    const AnimationEvents* events = nullptr;
    std::uint32_t frame_count = 0;
    float frame_time = 0.0f;
    float yaw = 0.0f;
    Vec3 position{0.0f};
    float scale = 1.0f;
    EmitterActor actor;
};
OwnerBinding card_guard_binding(const CardGuardOwner& guard);

struct SnarkProjectileOwner {
    Vec3 position{0.0f};
    Vec3 direction{1.0f, 0.0f, 0.0f};
    float age = 0.0f;
    std::uint8_t snark_variant = 0;
    std::optional<TagModel> model;
};
OwnerBinding snark_projectile_binding(const SnarkProjectileOwner& projectile);

// `clip` is the clip the snark's state plays.
struct SnarkOwner {
    std::string clip;
    std::uint8_t state = 0;
    float yaw = 0.0f;
    Vec3 position{0.0f};
    float scale = 1.0f;
    EmitterActor actor;
};
OwnerBinding snark_binding(const SnarkOwner& snark);

struct JabberwockProjectile {
    std::optional<float> stop_time;
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    float age = 0.0f;
    std::uint32_t id = 0;
    bool second_model = false;
};
OwnerBinding jabberwock_projectile_binding(const JabberwockProjectile& projectile);
// None when the Jabberwock's state keeps no "eye_altar" transform.
std::optional<OwnerBinding> jabberwock_altar_binding(const std::map<std::string, Transform, std::less<>>& spots);

// The clip of a burrowing creature in one of its 15 states.
std::string select_burrow_clip(bool frozen, std::uint8_t variant, std::uint8_t state, std::uint64_t counter);

// One weapon's aim rule: the ray's length and the marker it shows (0 none,
// 4 the "red" emitters, any other the "blue" ones).
struct AimRule {
    float range = 0.0f;
    std::uint8_t reticle_kind = 0;
};

struct AimPlacement {
    std::uint64_t weapon = 0;
    Vec3 position{0.0f};
};

struct AimMarker {
    std::optional<AimPlacement> placement;
    ParticleSystem system;
    std::vector<AimRule> rules;
    float time = 0.0f;
};

struct Aim {
    std::uint64_t weapon = 0;
    Vec3 origin{0.0f};
    Vec3 direction{1.0f, 0.0f, 0.0f};
};

// Places the marker at 90% of the way to the first thing the aim meets and
// draws its effect; without a valid aim it clears the placement.
void update_aim_marker_emitters(EffectFrame& frame, AimMarker& marker, const CollisionWorld& world,
                                std::span<const EntityBox> targets, const std::optional<Aim>& aim, float dt,
                                Vec3 camera, const FogState& fog);

}  // namespace orr
