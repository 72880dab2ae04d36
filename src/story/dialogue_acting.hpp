// Acting out the current conversation: the watchers' heads turn toward their
// targets, the NPCs who speak in it turn to the player, their mouths follow
// their voices, and Zurod picks a talking gesture for each of her lines.
#pragma once

#include "acting/acting.hpp"
#include "npc/roster.hpp"
#include "story/story_runtime.hpp"

namespace orr {
struct CollisionWorld;
}

namespace orr::story {

inline constexpr float HEAD_YAW_LIMIT = 0.78f;
inline constexpr float HEAD_PITCH_LIMIT = 0.52f;
inline constexpr float NPC_TURN_RATE = 1.8f;  // radians a second

// `player` is the player's look point (her origin raised by 48 units).
void update_npc_dialogue_acting(NpcRoster& roster, const StoryRuntime& story, float dt, const CollisionWorld& world,
                                Vec3 player);
// Turns the NPC's body toward the point when it can see it within range
// (1200 units when wide, else 400); otherwise toward its own facing (wide) or
// its rest yaw.
void turn_npc_toward(NpcRecord& npc, float dt, const CollisionWorld& world, Vec3 point, bool wide);

// Requests Zurod's talking gesture for the current line: "talk_01".."talk_04",
// or "talk_gnomes_01".."03" in a conversation with a gnome speaker, chosen by
// a hash of the line's voice; none when she is not the current speaker.
void zurod_talk_clip(ActingState& acting, const StoryRuntime& story);

}  // namespace orr::story
