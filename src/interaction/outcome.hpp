// What an interaction step or a named world event asks of the game session:
// dialogues to start, a notice, a sound, a level change, a teleport of the
// acting player, and damage. Steps merge their outcomes in a fixed order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace orr::interaction {

struct LevelChange {
    std::string map;
    std::optional<std::string> entrance;  // the start spot's name
    bool operator==(const LevelChange&) const = default;
};

struct Teleport {
    glm::vec3 position{0.0f};  // feet
    float yaw = 0.0f;          // radians, as the player body holds it
    bool operator==(const Teleport&) const = default;
};

struct InteractionOutcome {
    std::vector<std::string> dialogues;
    std::optional<std::string> message;
    std::optional<std::string> sound;  // played once at full volume
    std::optional<LevelChange> level_change;
    std::optional<Teleport> teleport;
    float damage = 0.0f;
    bool operator==(const InteractionOutcome&) const = default;
};

// The answer to a named world event is the same record.
using EventOutcome = InteractionOutcome;

// Merges `from` into `into`: dialogues appended in order, each optional field
// of `from` that is present replaces `into`'s, the larger damage kept (`into`'s
// when the two do not compare).
void append_text_entries(InteractionOutcome& into, InteractionOutcome&& from);

}  // namespace orr::interaction
