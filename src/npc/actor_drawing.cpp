#include "npc/actor_drawing.hpp"

namespace orr {

void play_actor_animation(ActorDrawList& list, std::string_view actor, std::string_view clip, float time, bool loop,
                          Vec3 position, float yaw, float opacity) {
    list.draws.push_back({ActorDrawKind::Clip, std::string(actor), std::string(clip), time, loop, position, yaw, opacity});
}

void select_npc_death_clip(ActorDrawList& list, std::string_view actor, Vec3 position, float yaw) {
    list.draws.push_back({ActorDrawKind::ResidentState, std::string(actor), {}, 0.0f, false, position, yaw, 1.0f});
}

void pick_death_animation(ActorDrawList& list, std::string_view actor, Vec3 position, float yaw) {
    list.draws.push_back({ActorDrawKind::DeathOrPain, std::string(actor), {}, 0.0f, false, position, yaw, 1.0f});
}

}  // namespace orr
