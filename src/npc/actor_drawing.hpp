// How the NPC framework draws an actor, reduced to what the encounter members
// ask of it until the framework's models exist: each call records the actor,
// the clip and its placement in the frame's draw list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.hpp"

namespace orr {

enum class ActorDrawKind : std::uint8_t {
    // A named clip at a time (play_actor_animation).
    Clip,
    // A resident or guard with the clip its state calls for (select_npc_death_clip).
    ResidentState,
    // Another kind with its death or pain clip (pick_death_animation).
    DeathOrPain,
};

struct ActorDraw {
    ActorDrawKind kind = ActorDrawKind::Clip;
    std::string actor;
    std::string clip;
    float time = 0.0f;
    bool loop = false;
    Vec3 position{0.0f};
    float yaw = 0.0f;
    float opacity = 1.0f;
};

struct ActorDrawList {
    std::vector<ActorDraw> draws;
};

void play_actor_animation(ActorDrawList& list, std::string_view actor, std::string_view clip, float time, bool loop,
                          Vec3 position, float yaw, float opacity);
void select_npc_death_clip(ActorDrawList& list, std::string_view actor, Vec3 position, float yaw);
void pick_death_animation(ActorDrawList& list, std::string_view actor, Vec3 position, float yaw);

}  // namespace orr
