#include "interaction/doors.hpp"

#include <algorithm>
#include <cmath>

#include "collision/box_trace.hpp"
#include "core/rotation.hpp"
#include "event/world_events.hpp"
#include "interaction/world_firing.hpp"
#include "interaction/world_flags.hpp"
#include "interaction/world_rules.hpp"

namespace orr::interaction {
namespace {

constexpr float USE_REACH = 128.0f;
constexpr float GROUP_RADIUS = 100.0f;

Quat turn_about_z(float degrees) { return quat_from_euler_degrees(Vec3(0.0f, 0.0f, degrees)); }

Vec3 turned(Vec3 v, float degrees) { return turn_about_z(degrees) * v; }

bool usable(const World& world, const WorldDoor& door) { return door.enabled && entity_enabled(world, door.entity); }

std::optional<float> door_use_candidate(const World& world, const CollisionWorld& collision, const WorldDoor& door,
                                        Vec3 eye, Vec3 view) {
    if (!usable(world, door)) return std::nullopt;
    const Vec3 centre = rotated_centre(door);
    const float d = glm::length(centre - eye);
    if (d > USE_REACH) return std::nullopt;
    const float inverse = 1.0f / d;
    const Vec3 n = std::isnormal(inverse) && inverse > 0.0f ? (centre - eye) * inverse : Vec3(0.0f);
    if (glm::dot(n, view) < 0.15f) return std::nullopt;
    const Trace to_door = trace_box_vs_model(door.shape, eye, centre, Vec3(0.0f));
    const Trace through_world = trace_box(collision, eye, centre, Vec3(0.0f));
    if (through_world.start_solid || to_door.fraction > through_world.fraction + 0.02f) return std::nullopt;
    return d;
}

bool would_use(const World& world, const WorldDoor& door) {
    return event::event_would_fire(world.events, event::EntityEvent{door.entity, event::EventKind::Use},
                                   collect_world_progress_facts(world));
}

InteractionOutcome quest_message() {
    InteractionOutcome outcome;
    outcome.message = std::string(DOOR_QUEST_MESSAGE);
    return outcome;
}

}  // namespace

Vec3 eye_of(const Player& player) { return player.feet + Vec3(0.0f, 0.0f, 48.0f); }

Vec3 view_direction(float yaw, float pitch) {
    return Vec3(std::cos(yaw) * std::cos(pitch), std::sin(yaw) * std::cos(pitch), std::sin(pitch));
}

Vec3 rotated_centre(const WorldDoor& door) { return door.origin + turned(door.centre - door.origin, door.angle); }

std::optional<std::size_t> find_door_to_use(const World& world, const CollisionWorld& collision, Vec3 eye, Vec3 view) {
    std::optional<std::size_t> best;
    float best_score = 0.0f;
    for (std::size_t i = 0; i < world.doors.size(); ++i) {
        auto score = door_use_candidate(world, collision, world.doors[i], eye, view);
        if (!score || (best && !(*score < best_score))) continue;
        best = i;
        best_score = *score;
    }
    return best;
}

InteractionOutcome use_door(World& world, const CollisionWorld& collision, const Player& player, Vec3 view,
                            std::set<std::uint64_t>& handled) {
    const Vec3 eye = eye_of(player);
    auto found = find_door_to_use(world, collision, eye, view);
    if (!found) return {};
    const WorldDoor used = world.doors[*found];
    if (handled.contains(used.entity)) return {};
    if (used.locked || !would_use(world, used)) return quest_message();
    for (WorldDoor& q : world.doors) {
        if (!usable(world, q) || q.locked || glm::distance(q.centre, used.centre) > GROUP_RADIUS) continue;
        handled.insert(q.entity);
        if (std::fabs(used.target) >= 1.0f) {
            q.target = 0.0f;
            continue;
        }
        const Vec3 v = q.centre - q.origin;
        const Vec3 a = q.origin + turned(v, 90.0f);
        const Vec3 b = q.origin + turned(v, -90.0f);
        const Vec3 to_a = a - eye;
        const Vec3 to_b = b - eye;
        q.sign = glm::dot(to_a, to_a) < glm::dot(to_b, to_b) ? -1.0f : 1.0f;
        q.target = q.sign * 90.0f;
    }
    InteractionOutcome outcome;
    outcome.sound = used.sound_move;
    ++world.used;
    append_text_entries(outcome, fire_world_event(world, event::EntityEvent{used.entity, event::EventKind::Use}));
    return outcome;
}

Result<void> step_doors(World& world, float dt, const BspMap& map, std::span<const Player* const> players) {
    for (WorldDoor& door : world.doors) {
        if (!usable(world, door)) continue;
        const float step = dt * 90.0f / door.time;
        const float delta = std::clamp(door.target - door.angle, -step, step);
        if (!(std::fabs(delta) >= 0.00001f)) continue;
        const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(delta) * 0.5f)));
        ModelShape last;
        bool blocked = false;
        for (int i = 1; i <= n && !blocked; ++i) {
            const float a = door.angle + delta * static_cast<float>(i) / static_cast<float>(n);
            last = TRY(build_inline_model_shape(map, door.model, door.origin, turn_about_z(a), false));
            for (const Player* player : players) {
                const Vec3 centre = player->feet + Vec3(0.0f, 0.0f, 28.0f);
                const Trace hit = trace_box_vs_model(last, centre, centre, ACTOR_HALF_EXTENTS);
                if (hit.start_solid || hit.fraction < 1.0f) blocked = true;
            }
        }
        if (blocked) continue;
        door.angle += delta;
        door.shape = std::move(last);
    }
    return {};
}

void apply_area_door_locks(World&, std::span<const Player* const>) {}

std::optional<InteractionOutcome> use_gym_lever(World& world, const CollisionWorld&, const Player&, Vec3) {
    if (!world.gym_lever) return std::nullopt;
    return std::nullopt;
}

}  // namespace orr::interaction
