// The gates and placements of the analytic emitters' owners in cinemas,
// creatures, NPCs, the Duchess encounter and the queen lair's effects. Each
// owner calls update_model_emitters with its binding from its own draw step;
// the owner records here hold only what the bindings read.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "particles/owner_pieces.hpp"

namespace orr {

// A system an owner keeps for one state of its model: made again from the
// template when the state changes or the owner's clock goes back.
struct KeptSystem {
    ParticleSystem system;
    std::optional<std::uint32_t> state;
    float time = 0.0f;
};
void keep_system_for_state(KeptSystem& kept, const ParticleSystem& source, std::uint32_t state, float time);

// Gate: the plain one; placement: the same transform for every particle.
OwnerBinding fixed_binding(const Transform& placement);

// Pouring a potion: tipped and raised between the first and the fifth second,
// no particle born from 5.5 s on.
OwnerBinding potion_pour_binding(Vec3 beaker_spot, const TagModel& model);
// Drinking: the held model at the actor's "tag_weapon" in clip "drink".
OwnerBinding drinking_binding(const EmitterActor& actor, const Transform& base, const TagModel& held);
// Breath bubbles: switched by the warning clip, at the mouth.
OwnerBinding breath_binding(const ClipEvents& warning, const Transform& mouth);

// A creature whose emitters sit on tags of its current clip.
struct ClipActorOwner {
    EmitterActor actor;
    ClipEvents clip;
    float yaw = 0.0f;
    Vec3 position{0.0f};
    float scale = 1.0f;
};
// Switched by the clip's events; an emitter's tag on the actor at the birth
// time (wrapped into a looping clip), else the creature's own transform.
OwnerBinding clip_actor_binding(const ClipActorOwner& owner);
// The burrowing creature's effect runs while it burrows up or down, never
// for variant 2.
bool burrow_effect_runs(std::uint8_t state, std::uint8_t variant);

// An effect attached to a tag of a wild creature.
struct WildlifeAttachment {
    EmitterActor creature;
    std::string clip;
    float creature_clip_time = 0.0f;
    float age = 0.0f;
    std::string tag;
    Transform creature_base;
    float creature_scale = 1.0f;
    std::optional<TagModel> model;
};
OwnerBinding wildlife_attachment_binding(const WildlifeAttachment& attachment);
// The looping states 0, 2, 3, 9, 14 and 16 of wild creatures.
bool wildlife_state_loops(std::uint8_t state);

// The queen's beam: its clock repeats every 0.125 s; fixed at the start,
// facing the end.
float queen_beam_clock(float age);
OwnerBinding queen_beam_binding(Vec3 start, Vec3 end);

// Straight-line projectiles: where they were at the birth.
OwnerBinding npc_projectile_binding(Vec3 position, const Quat& rotation, Vec3 direction, float age,
                                    const std::optional<TagModel>& model);
OwnerBinding magma_projectile_binding(Vec3 position, Vec3 direction, float age);

// The clockwork foe's clip and whether it loops, by state.
std::pair<std::string, bool> clockwork_clip(std::uint8_t state, bool frozen, std::uint8_t counter);

// The Ice Wand's muzzle: only "ice_effect" emitters, at the emitter's tag (or
// "tag_barrel") on the wand.
OwnerBinding ice_muzzle_binding(const Transform& base, const TagModel& wand, float scale);

// The magma creature: switched by its clip, which loops in Idle and Walk.
struct MagmaOwner {
    EmitterActor actor;
    std::string clip;
    const AnimationEvents* events = nullptr;
    std::uint32_t frame_count = 0;
    float frame_time = 0.0f;
    std::uint8_t phase = 0;
    float yaw = 0.0f;
    Vec3 feet{0.0f};
    float scale = 1.0f;
};
OwnerBinding magma_binding(const MagmaOwner& magma);

// A qlair effect's time-limited emitters.
OwnerBinding qlair_limited_binding(float stop_time, const Transform& placement);

// The gnome's pipe in the school cinema, drawn at cinema clock - 1.4.
struct GnomePipeOwner {
    EmitterActor gnome;
    // The gnome's clip and its time at a cinema clock.
    std::function<std::pair<std::string, float>(float cinema_clock)> clip_at;
    Transform gnome_start;
    float gnome_scale = 1.0f;
    TagModel pipe;
};
OwnerBinding gnome_pipe_binding(const GnomePipeOwner& owner);
// The cinema's steam vents 0, 1 and 2 by their birth windows.
OwnerBinding cinema_steam_binding(std::uint8_t vent, const Transform& spot);

// The Duchess's clip by action (Chase ... Death) and whether it loops.
std::pair<std::string, bool> duchess_clip(std::uint8_t action);
OwnerBinding pig_creation_binding(const EmitterActor& duchess, const std::string& clip, float frame_time,
                                  const Transform& base);
OwnerBinding peppermill_binding(const EmitterActor& duchess, const Transform& base, const TagModel& peppermill);
OwnerBinding pig_explosion_binding(Vec3 position);
OwnerBinding flying_pig_binding(Vec3 position, Vec3 velocity, float clock);
OwnerBinding duchess_clip_binding(const EmitterActor& duchess, const std::string& clip, const Transform& base);

}  // namespace orr
