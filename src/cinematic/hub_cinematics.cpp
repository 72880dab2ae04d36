#include "cinematic/hub_cinematics.hpp"

#include "event/world_events.hpp"
#include "interaction/level_controller.hpp"
#include "interaction/world.hpp"
#include "interaction/world_firing.hpp"
#include "interaction/world_flags.hpp"
#include "interaction/world_rules.hpp"

namespace orr::cinematic {

bool gate_story_by_hub_cinemas(interaction::World& world, story::StoryRuntime& story) {
    story.advance_limit.reset();
    bool allowed = true;
    for (const interaction::ControllerEntry& entry : world.controllers) {
        if (!entry.controller->story_gate(story)) allowed = false;
    }
    return allowed;
}

void apply_story_event_to_hubs(interaction::World& world, story::StoryRuntime& story) {
    for (interaction::ControllerEntry& entry : world.controllers) entry.controller->on_story_event(story);
}

Result<bool> skip_active_cinematic(interaction::World& world, CollisionWorld& collision, Player& player,
                                   const BspMap& map, story::StoryRuntime& story) {
    for (interaction::ControllerEntry& entry : world.controllers) {
        const interaction::SkipAnswer answer = TRY(entry.controller->skip_cinematic(player, map, story));
        if (answer.skipped) {
            interaction::refresh_interaction_flags(world, collision);
            return true;
        }
    }
    return false;
}

interaction::EventOutcome start_cinematic_by_name(interaction::World& world, std::string_view name) {
    interaction::EventOutcome outcome = interaction::merge_outcomes(
        world.controllers, [&](interaction::LevelController& c) { return c.on_cinematic(name); });
    const event::Event event = event::DialogueEvent{std::string(name)};
    if (event::event_would_fire(world.events, event, interaction::collect_world_progress_facts(world)))
        interaction::append_text_entries(outcome, interaction::fire_world_event(world, event));
    return outcome;
}

std::optional<std::string> active_cinematic_thread_name(const interaction::World& world) {
    return interaction::first_answer(world.controllers,
                                     [](const interaction::LevelController& c) { return c.cinematic_thread(); });
}

}  // namespace orr::cinematic
