// Sounds and summed quantities that per-frame and per-tick world steps hand
// back to their caller. The world only appends and sums them; the session and
// the co-op tick give the sums their meaning.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "core/math.hpp"

namespace orr::interaction {

struct PositionedSound {
    std::string path;
    Vec3 position = Vec3(0.0f);
    bool operator==(const PositionedSound&) const = default;
};

// A sound path the step names from its own constant table.
struct PlacedSound {
    std::string_view path;
    Vec3 position = Vec3(0.0f);
    bool operator==(const PlacedSound&) const = default;
};

// An effect entry passed through unchanged.
struct StepEntry {
    std::string kind;
    Vec3 position = Vec3(0.0f);
    bool operator==(const StepEntry&) const = default;
};

struct StepOutcome {
    // Played in this order, each at full volume: `sounds`, `named_sounds`, `placed_sounds`.
    std::vector<PositionedSound> sounds;
    std::vector<StepEntry> entries;
    std::vector<std::string_view> named_sounds;
    std::vector<PlacedSound> placed_sounds;
    glm::vec4 first = glm::vec4(0.0f);
    glm::vec4 second = glm::vec4(0.0f);
    glm::vec4 third = glm::vec4(0.0f);
    glm::vec2 pair = glm::vec2(0.0f);
    float amount = 0.0f;
    bool operator==(const StepOutcome&) const = default;
};

// Sums the vectors and the number; appends every list of `from` after `into`'s, in order.
void merge_step_outcome(StepOutcome& into, StepOutcome&& from);

}  // namespace orr::interaction
