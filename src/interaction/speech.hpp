// Authored speech that the player can hear again: a fixed table of hub-area
// speakers, the speaker the player faces, and the repeat itself (the story's
// dialogue again, or the thread trigger that first started the scene).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "collision/collision_world.hpp"
#include "interaction/outcome.hpp"
#include "interaction/world.hpp"

namespace orr::interaction {

struct SpeechSource {
    std::string_view map;
    std::string_view speaker;
    std::string_view name;  // a dialogue or a thread
    std::string_view display;
};

inline constexpr std::array<SpeechSource, 7> SPEECH_SOURCES{{
    {"gvillage", "torchgnome2", "Torchgnome1_Dialog", "Gnome"},
    {"gvillage", "torchgnome1", "Torchgnome2_Dialog", "Gnome"},
    {"gvillage", "torchgnome3", "Torchgnome3_Dialog_part2", "Gnome"},
    {"gvillage", "torchgnome4", "Torchgnome4_Dialog", "Gnome"},
    {"skool2", "old_gnome_1", "Old_Gnome_Mushroom", "Elder Gnome"},
    {"skool2", "old_gnome_2", "Skool2_LastGnome_Cinema", "Elder Gnome"},
    {"potears1", "turtle_talk", "Tears1_Turtle_Cinema1", "Mock Turtle"},
}};

// What the speech repeat needs of the story runtime, which sits above the world.
struct SpeechStory {
    // No line showing, none queued and no level change of its own pending.
    bool idle = true;
    std::function<bool(std::string_view)> has_dialogue;
    // Starts the dialogue again when nothing runs and the script permits it.
    std::function<bool(std::string_view)> restart_idle_dialogue;
};

enum class SpeechKind : std::uint8_t { Dialogue, Trigger };

struct SpeechResolution {
    SpeechKind kind = SpeechKind::Dialogue;
    std::uint64_t trigger = 0;  // the trigger's entity id
    bool operator==(const SpeechResolution&) const = default;
};

struct SpeechTarget {
    SpeechResolution resolution;
    const SpeechSource* row = nullptr;
};

std::optional<SpeechResolution> resolve_authored_speech(const World& world, const SpeechSource& row,
                                                        const SpeechStory& story);

std::optional<SpeechTarget> find_speech_target(const World& world, const CollisionWorld& collision, Vec3 eye,
                                               Vec3 view, const SpeechStory& story);

// Prints "\rConversation {map} {speaker}: {label}" for a repeat that happens.
std::optional<InteractionOutcome> repeat_authored_speech(World& world, const SpeechTarget& target,
                                                         const SpeechStory& story);

}  // namespace orr::interaction
