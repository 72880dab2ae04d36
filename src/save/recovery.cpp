#include "save/recovery.hpp"

#include <glm/geometric.hpp>

#include "collision/collision_world.hpp"
#include "interaction/world.hpp"
#include "interaction/world_queries.hpp"
#include "traversal/spawn_points.hpp"

namespace orr::save {

namespace {

constexpr Vec3 EYE_RAISE(0.0f, 0.0f, 48.0f);

void push_departure(Recovery& trail, const Footing& footing) {
    if (!trail.departures.empty() &&
        glm::distance(trail.departures.back().feet, footing.feet) <= FOOTING_SPACING) {
        return;
    }
    trail.departures.push_back(footing);
    if (trail.departures.size() > MAX_DEPARTURES) trail.departures.erase(trail.departures.begin());
}

void push_pending(Recovery& trail) {
    if (!trail.last_ground) return;
    const Footing pending = *trail.last_ground;
    trail.last_ground.reset();
    push_departure(trail, pending);
}

bool safe_footing(const CollisionWorld& collision, const interaction::World& world, Vec3 feet) {
    return probe_standing_spot(collision, feet) && !interaction::find_player_contact(world, feet);
}

}  // namespace

void update_recovery_trail(Recovery& trail, const CollisionWorld& collision, const interaction::World& world,
                           const Player& player, float yaw) {
    const bool on_ground = player.grounded && !player.climb && !player.swimming;
    if (!on_ground) {
        push_pending(trail);
        return;
    }
    if (safe_footing(collision, world, player.feet)) trail.last_ground = Footing{player.feet, yaw};
}

void clear_recovery_trail(Recovery& trail) { trail = Recovery{}; }

std::optional<RecoveryPlacement> find_recovery_placement(Recovery& trail, const CollisionWorld& collision,
                                                         const interaction::World& world, Vec3 feet,
                                                         Vec3 entrance_eye, float entrance_yaw) {
    push_pending(trail);
    while (!trail.departures.empty()) {
        const Footing footing = trail.departures.back();
        trail.departures.pop_back();
        if (!(glm::distance(footing.feet, feet) > FOOTING_SPACING)) continue;
        if (!safe_footing(collision, world, footing.feet)) continue;
        std::optional<Player> body = spawn_player_motion_at(collision, footing.feet + EYE_RAISE);
        if (!body) continue;
        return RecoveryPlacement{std::move(*body), footing.yaw, true};
    }
    std::optional<Player> body = spawn_player_motion_at(collision, entrance_eye);
    if (!body || interaction::find_player_contact(world, body->feet)) return std::nullopt;
    return RecoveryPlacement{std::move(*body), entrance_yaw, false};
}

}  // namespace orr::save
