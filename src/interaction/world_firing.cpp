#include "interaction/world_firing.hpp"

#include <fmt/format.h>

#include <cmath>

#include "core/std_output.hpp"
#include "interaction/world_rules.hpp"

namespace orr::interaction {
namespace {

InteractionOutcome failed(std::string_view line_start, const Error& error) {
    report_line(StdStream::Err, fmt::format("{}{}\n", line_start, error.full()));
    InteractionOutcome outcome;
    outcome.message = fmt::format("World event failed: {}", error.message());
    return outcome;
}

TriggerVolume* volume_of_entity(World& world, std::uint64_t id) {
    for (TriggerVolume& volume : world.triggers) {
        if (volume.entity == id) return &volume;
    }
    return nullptr;
}

// What a volume's kind asks of the session once its rule fired.
InteractionOutcome carry_out_volume(World& world, TriggerVolume& volume) {
    volume.fired = true;
    InteractionOutcome outcome;
    std::visit(
        [&](const auto& kind) {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, ChangeLevel>) {
                std::optional<std::string_view> entrance;
                if (kind.entrance) entrance = *kind.entrance;
                auto answer = first_answer_mut(world.controllers, [&](LevelController& c) {
                    return c.on_level_change(kind.map, entrance);
                });
                if (answer) {
                    append_text_entries(outcome, std::move(*answer));
                } else {
                    outcome.level_change = LevelChange{kind.map, kind.entrance};
                }
            } else if constexpr (std::is_same_v<K, TeleportTo>) {
                auto arrival = first_answer_mut(world.controllers,
                                                [&](LevelController& c) { return c.adjust_arrival(kind.destination); });
                outcome.teleport = arrival ? Teleport{arrival->position, arrival->yaw}
                                           : Teleport{kind.destination, kind.yaw};
            } else if constexpr (std::is_same_v<K, Hurt>) {
                outcome.damage = kind.damage;
            } else if constexpr (std::is_same_v<K, CatMessage>) {
                outcome.dialogues.push_back(kind.target);
            } else if constexpr (std::is_same_v<K, Thread>) {
                // A thread no controller runs is the map's own script, still pending.
                if (!kind.name.empty()) {
                    append_text_entries(outcome, merge_outcomes(world.controllers, [&](LevelController& c) {
                                            return c.on_thread(kind.name);
                                        }));
                }
            }
        },
        volume.kind);
    return outcome;
}

void carry_out_door(World& world, const event::DoorEffect& effect) {
    for (WorldDoor& door : world.doors) {
        if (door.entity != effect.id) continue;
        door.locked = effect.locked;
        if (effect.open && std::fabs(door.target) < 1.0f) door.target = door.sign * 90.0f;
    }
}

}  // namespace

InteractionOutcome apply_world_event_outputs(World& world) {
    InteractionOutcome outcome;
    for (const event::Effect& effect : world.events.take_outbox()) {
        ++world.touched;
        if (const auto* trigger = std::get_if<event::TriggerEffect>(&effect)) {
            if (TriggerVolume* volume = volume_of_entity(world, trigger->id)) {
                append_text_entries(outcome, carry_out_volume(world, *volume));
            }
        } else if (const auto* door = std::get_if<event::DoorEffect>(&effect)) {
            carry_out_door(world, *door);
        }
        append_text_entries(outcome,
                            merge_outcomes(world.controllers, [&](LevelController& c) { return c.on_trigger(effect); }));
    }
    return outcome;
}

InteractionOutcome fire_world_event(World& world, const event::Event& event) {
    const event::PuzzleState facts = collect_world_progress_facts(world);
    if (auto fired = event::fire_event(world.events, event, facts); !fired.has_value()) {
        return failed("World event rejected: ", fired.error());
    }
    return apply_world_event_outputs(world);
}

InteractionOutcome advance_world_events(World& world, float dt) {
    const event::PuzzleState facts = collect_world_progress_facts(world);
    if (auto advanced = event::advance_event_clock(world.events, dt, facts); !advanced.has_value()) {
        return failed("World event time rejected: ", advanced.error());
    }
    return apply_world_event_outputs(world);
}

bool event_has_activated(const event::WorldEvents& events, const event::Event& event) {
    for (const event::EventRule& rule : events.rules()) {
        if (rule.event != event) continue;
        auto usage = events.state().usage.find(rule.key);
        if (usage != events.state().usage.end() && usage->second.count > 0) return true;
    }
    return false;
}

}  // namespace orr::interaction
