// The fan-out of the story's cinematic operations over the hub areas (all
// absent so far) and then the world's level controllers in their order.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/error.hpp"
#include "interaction/outcome.hpp"
#include "story/story_runtime.hpp"

namespace orr {
struct BspMap;
struct CollisionWorld;
struct Player;
namespace interaction {
struct World;
}
}  // namespace orr

namespace orr::cinematic {

// Whether dialogue may advance this frame; clears the advance limit first,
// which the areas and controllers may set again.
bool gate_story_by_hub_cinemas(interaction::World& world, story::StoryRuntime& story);
void apply_story_event_to_hubs(interaction::World& world, story::StoryRuntime& story);
// True when some controller took the skip; the interaction flags are then
// refreshed. The first error ends the search.
Result<bool> skip_active_cinematic(interaction::World& world, CollisionWorld& collision, Player& player,
                                   const BspMap& map, story::StoryRuntime& story);
// Every controller's answer to the name, then the world event of the name
// when a rule would fire for it.
interaction::EventOutcome start_cinematic_by_name(interaction::World& world, std::string_view name);
std::optional<std::string> active_cinematic_thread_name(const interaction::World& world);

}  // namespace orr::cinematic
