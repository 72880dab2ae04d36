#include "interaction/trigger_volumes.hpp"

#include <algorithm>
#include <cmath>

#include "bsp/entity_placements.hpp"
#include "bsp/entity_values.hpp"
#include "frame_profile/frame_profile.hpp"
#include "interaction/world_firing.hpp"
#include "interaction/world_flags.hpp"
#include "interaction/world_rules.hpp"

namespace orr::interaction {
namespace {

constexpr Vec3 ACTOR_CENTRE_RAISE(0.0f, 0.0f, 28.0f);

bool touches(const Trace& trace) { return trace.start_solid || trace.fraction < 1.0f; }

bool would_activate(const World& world, std::uint64_t entity) {
    return event::event_would_fire(world.events, event::EntityEvent{entity, event::EventKind::Activate},
                                   collect_world_progress_facts(world));
}

}  // namespace

Result<void> update_movers(World& world, float dt, const BspMap& map, const CollisionWorld& collision,
                           Player& player) {
    // Closed on every way out.
    const ProfileZone zone = open_profile_zone("movers");
    if (!world.controllers.empty()) {
        const std::vector<ModelShape> doors = active_door_shapes(world);
        TRY(every_until_error(world.controllers, [&](LevelController& c) {
            return c.step_machinery(dt, map, collision, player, doors);
        }));
        TRY(place_controller_triggers(world, map));
    }
    // The world keeps no sky of its own yet; the requested sequence is taken
    // all the same, so it is handed out once.
    if (dt > 0.0f) call_every(world.controllers, [](LevelController& c) { (void)c.pending_fog_name(); });
    return {};
}

bool trigger_armed(const World& world, std::size_t index) {
    const TriggerVolume& volume = world.triggers[index];
    if (volume.health > 0.0f) return false;
    if (volume.once) return !volume.fired;
    return true;
}

InteractionOutcome update_trigger_volumes(World& world, float dt, Vec3 feet_start, Vec3 feet_end) {
    if (!(dt > 0.0f)) return {};
    InteractionOutcome result = advance_world_events(world, dt);
    if (world_is_busy(world)) return result;
    const std::size_t count = world.triggers.size();
    for (std::size_t m = 0; m < count && m < world.triggers.size(); ++m) {
        if (!trigger_armed(world, m)) continue;
        TriggerVolume& volume = world.triggers[m];
        if (!would_activate(world, volume.entity)) {
            volume.inside = false;
            continue;
        }
        volume.cooldown = std::max(volume.cooldown - dt, 0.0f);
        const bool touched = touches(trace_box_vs_model(volume.shape, feet_start + ACTOR_CENTRE_RAISE,
                                                        feet_end + ACTOR_CENTRE_RAISE, ACTOR_HALF_EXTENTS));
        const bool now_inside = touches(trace_box_vs_model(volume.shape, feet_end + ACTOR_CENTRE_RAISE,
                                                           feet_end + ACTOR_CENTRE_RAISE, ACTOR_HALF_EXTENTS));
        const bool was_inside = volume.inside;
        volume.inside = now_inside;
        if (!touched || (was_inside && !std::holds_alternative<Hurt>(volume.kind))) continue;
        if (volume.cooldown != 0.0f) continue;
        const std::uint64_t entity = volume.entity;
        append_text_entries(result, fire_world_event(world, event::EntityEvent{entity, event::EventKind::Activate}));
        if (world_is_busy(world)) break;
    }
    return result;
}

std::optional<SwitchTarget> switch_target(const World& world, std::size_t index) {
    const TriggerVolume& volume = world.triggers[index];
    const auto* thread = std::get_if<Thread>(&volume.kind);
    if (!thread) return std::nullopt;
    const bool hub_switch = (world.map == "gvillage" && thread->name == "openthis") ||
                            (world.map == "skool1" && thread->name == "Open_Bookcase_Goodie");
    auto known = [&](auto ask) { return first_answer(world.controllers, ask); };
    if (!hub_switch && !known([&](const LevelController& c) { return c.knows_condition(thread->name); })) {
        return std::nullopt;
    }
    if (!(volume.health > 0.0f)) return std::nullopt;
    if (volume.fired && !known([&](const LevelController& c) { return c.condition_met(thread->name); })) {
        return std::nullopt;
    }
    if (!would_activate(world, volume.entity)) return std::nullopt;
    return SwitchTarget{TRIGGER_ID_BASE + index, (volume.bounds.mins + volume.bounds.maxs) * 0.5f,
                        (volume.bounds.maxs - volume.bounds.mins) * 0.5f};
}

std::optional<SwitchTarget> find_switch(const World& world, std::string_view thread) {
    for (std::size_t i = 0; i < world.triggers.size(); ++i) {
        const auto* own = std::get_if<Thread>(&world.triggers[i].kind);
        if (!own || own->name != thread) continue;
        if (auto target = switch_target(world, i)) return target;
    }
    return std::nullopt;
}

InteractionOutcome damage_trigger_volume(World& world, std::uint64_t id, float amount) {
    if (id < TRIGGER_ID_BASE || id - TRIGGER_ID_BASE >= world.triggers.size()) return {};
    const std::size_t index = id - TRIGGER_ID_BASE;
    if (!switch_target(world, index)) return {};
    if (!std::isfinite(amount) || !(amount > 0.0f)) return {};
    TriggerVolume& volume = world.triggers[index];
    const event::Event shot{event::EntityEvent{volume.entity, event::EventKind::Activate}};
    const auto* thread = std::get_if<Thread>(&volume.kind);
    if (thread && first_answer(world.controllers, [&](const LevelController& c) { return c.condition_met(thread->name); })) {
        return fire_world_event(world, shot);
    }
    volume.health = std::max(volume.health - amount, 0.0f);
    if (volume.health > 0.0f) return {};
    return fire_world_event(world, shot);
}

Result<void> place_controller_triggers(World& world, const BspMap& map) {
    if (world.controllers.empty()) return {};
    for (TriggerVolume& volume : world.triggers) {
        if (volume.entity >= map.entities.size()) return Error("Unknown trigger entity");
        const MapEntity& entity = map.entities[volume.entity];
        auto origin_text = entity_value(entity, "origin");
        auto origin = origin_text ? parse_entity_vector(*origin_text) : std::nullopt;
        if (!origin) continue;
        auto model = inline_model_index(entity, map.models.size());
        if (!model) continue;
        auto placement = first_answer(world.controllers, [&](const LevelController& c) {
            return c.trigger_placement(volume.name, *origin);
        });
        if (!placement) continue;
        volume.shape = TRY(build_inline_model_shape(map, *model, placement->translation, placement->rotation, false));
    }
    return {};
}

}  // namespace orr::interaction
