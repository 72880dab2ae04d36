#include "interaction/speech.hpp"

#include <fmt/format.h>

#include "collision/box_trace.hpp"
#include "core/std_output.hpp"
#include "interaction/world_firing.hpp"
#include "interaction/world_flags.hpp"
#include "interaction/world_rules.hpp"

namespace orr::interaction {
namespace {

// Speakers stand in hub areas (the village's NPCs, the pool's turtle, the
// second school's Elder Gnome); no world holds those areas yet, so none stands.
std::optional<Vec3> speaker_position(const World&, const SpeechSource&) { return std::nullopt; }

bool can_fire_again(const TriggerVolume& volume) {
    return !(volume.once && volume.fired) && !(volume.health > 0.0f) && !(volume.cooldown > 0.0f);
}

}  // namespace

std::optional<SpeechResolution> resolve_authored_speech(const World& world, const SpeechSource& row,
                                                        const SpeechStory& story) {
    if (world.map != row.map) return std::nullopt;
    if (world_is_busy(world) || !story.idle) return std::nullopt;
    // The village's own dialogue-name set decides a dialogue; no village, no dialogue.
    if (story.has_dialogue && story.has_dialogue(row.name)) return std::nullopt;
    const event::PuzzleState facts = collect_world_progress_facts(world);
    for (const TriggerVolume& volume : world.triggers) {
        const auto* thread = std::get_if<Thread>(&volume.kind);
        if (!thread || thread->name != row.name || !can_fire_again(volume)) continue;
        if (event::event_would_fire(world.events, event::EntityEvent{volume.entity, event::EventKind::Activate},
                                    facts)) {
            return SpeechResolution{SpeechKind::Trigger, volume.entity};
        }
    }
    return std::nullopt;
}

std::optional<SpeechTarget> find_speech_target(const World& world, const CollisionWorld& collision, Vec3 eye,
                                               Vec3 view, const SpeechStory& story) {
    std::optional<SpeechTarget> best;
    float best_score = 0.0f;
    for (const SpeechSource& row : SPEECH_SOURCES) {
        auto kind = resolve_authored_speech(world, row, story);
        if (!kind) continue;
        auto speaker = speaker_position(world, row);
        if (!speaker) continue;
        const Vec3 to = *speaker - eye;
        const float r2 = glm::dot(to, to);
        if (!(r2 < 19600.0f)) continue;
        if (!(r2 < 400.0f) && !(glm::dot(to / std::sqrt(r2), view) > 0.75f)) continue;
        const Trace line = trace_box(collision, eye, *speaker, Vec3(0.5f));
        if (line.start_solid || line.fraction < 1.0f) continue;
        if (best && !(r2 < best_score)) continue;
        best = SpeechTarget{*kind, &row};
        best_score = r2;
    }
    return best;
}

std::optional<InteractionOutcome> repeat_authored_speech(World& world, const SpeechTarget& target,
                                                         const SpeechStory& story) {
    if (!target.row) return std::nullopt;
    const SpeechSource& row = *target.row;
    auto again = resolve_authored_speech(world, row, story);
    if (!again || *again != target.resolution) return std::nullopt;
    if (row.map != "gvillage" && !speaker_position(world, row)) return std::nullopt;
    InteractionOutcome outcome;
    std::string_view label;
    if (again->kind == SpeechKind::Trigger) {
        outcome = fire_world_event(world, event::EntityEvent{again->trigger, event::EventKind::Activate});
        label = "authored trigger";
    } else {
        if (!story.restart_idle_dialogue || !story.restart_idle_dialogue(row.name)) return std::nullopt;
        label = "speech repeat";
    }
    report_line(StdStream::Out, fmt::format("\rConversation {} {}: {}\n", row.map, row.speaker, label));
    return outcome;
}

}  // namespace orr::interaction
