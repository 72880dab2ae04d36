#include "story/story_runtime.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "audio/sound_manager.hpp"
#include "audio/voices.hpp"
#include "core/std_output.hpp"
#include "ui/dialogue_box.hpp"

namespace orr::story {

namespace {

struct LinePauses {
    std::string_view conversation;
    std::initializer_list<float> pauses;  // the last one holds for every later line
};

const LinePauses LINE_PAUSES[] = {
    {"dice_cat", {1.0f}},
    {"G4_CatEnd", {0.2f}},
    {"book_cinematic", {1.0f, 1.0f, 0.0f}},
    {"Garden1_Cinema2", {0.5f, 0.3f, 0.4f, 0.2f, 0.4f}},
    {"Theatre_Cinematic", {1.0f}},
    {"Old_Gnome_Mushroom", {0.3f, 0.4f, 0.0f}},
    {"tears2_end_cinematic", {1.0f, 0.2f}},
    {"Old_Gnome_SpiceDrops", {1.0f}},
    {"wchess2_king_audience", {1.0f}},
    {"Book_Ingredients_Exit", {1.0f}},
    {"wchess2_king_departure", {1.0f}},
    {"Garden1_Rabbit_Cinema1", {0.4f, 0.0f, 0.3f, 0.4f, 0.2f}},
    {"Skool2_LastGnome_Cinema", {1.0f, 0.2f}},
    {"Torchgnome3_Dialog_part2", {1.0f, 1.0f, 1.0f, 0.2f, 1.0f, 0.2f, 0.35f}},
    {"Garden4_Caterpillar_Cinema1", {0.3f, 0.4f, 0.5f, 1.0f, 0.4f, 1.0f, 0.4f, 0.2f, 0.3f, 0.2f}},
};

constexpr std::string_view REPLAY_MAP = "gvillage";
constexpr std::string_view REPLAYABLE[] = {"Torchgnome1_Dialog", "Torchgnome2_Dialog", "Torchgnome4_Dialog",
                                           "Torchgnome3_Dialog_part2"};
constexpr std::string_view TRIMMED_REPLAY = "Torchgnome2_Dialog";
constexpr std::size_t TRIMMED_REPLAY_LINES = 4;
constexpr float START_SLACK = 0.25f;

bool is_story_conversation(const Dialogue& d) { return !d.repeat && d.name != CHESHIRE_HINT; }

void record_finished(StoryRuntime& story, std::string_view name) {
    story.completed += 1;
    story.finished.emplace_back(name);
}

void remove_queued(StoryRuntime& story, std::string_view name) {
    std::erase_if(story.queue, [&](const Dialogue& d) { return d.name == name; });
}

std::vector<DialogueSource> gated_sources(const StoryRuntime& story, std::string_view name,
                                          std::span<const DialogueSource> hub, std::span<const LevelModule> modules) {
    std::vector<DialogueSource> gated;
    for (const DialogueSource& source : dialogue_sources_of_map(story.map, hub, modules)) {
        if (source.conversation == name && source.kind == DialogueSourceKind::Gated) gated.push_back(source);
    }
    return gated;
}

const DialogueLine* current_line(const StoryRuntime& story) {
    if (!story.current || story.line >= story.current->lines.size()) return nullptr;
    return &story.current->lines[story.line];
}

}  // namespace

float line_pause(std::string_view conversation, std::size_t line) {
    for (const LinePauses& row : LINE_PAUSES) {
        if (row.conversation != conversation) continue;
        const std::size_t i = std::min(line, row.pauses.size() - 1);
        return *(row.pauses.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return DEFAULT_LINE_PAUSE;
}

bool is_replayable_dialogue(std::string_view map, std::string_view name) {
    return map == REPLAY_MAP && std::ranges::find(REPLAYABLE, name) != std::end(REPLAYABLE);
}

float latest_resume_time(const Dialogue& dialogue, std::size_t line) {
    return std::max(line_pause(dialogue.name, line), DEFAULT_LINE_PAUSE) + dialogue.lines[line].duration + START_SLACK;
}

void trim_replayed_lines(std::string_view map, Dialogue& replay) {
    if (map == REPLAY_MAP && replay.name == TRIMMED_REPLAY && replay.lines.size() > TRIMMED_REPLAY_LINES)
        replay.lines.resize(TRIMMED_REPLAY_LINES);
}

bool queue_dialogue(StoryRuntime& story, std::string_view name, bool repeat) {
    const auto found = story.conversations.find(name);
    if (found == story.conversations.end()) return false;
    if (!repeat && story.seen.contains(name)) return true;
    if (story.queue.size() >= MAX_QUEUED_DIALOGUES) return false;
    story.seen.emplace(name);
    Dialogue copy = found->second;
    copy.repeat = repeat;
    if (repeat) trim_replayed_lines(story.map, copy);
    story.queue.push_back(std::move(copy));
    return true;
}

bool request_dialogue(StoryRuntime& story, std::string_view name, std::span<const DialogueSource> hub,
                      std::span<const LevelModule> modules) {
    if (!gated_sources(story, name, hub, modules).empty()) return false;
    return queue_dialogue(story, name, false);
}

bool queue_gated_dialogue(StoryRuntime& story, std::string_view name, std::string_view gate, bool open,
                          std::span<const DialogueSource> hub, std::span<const LevelModule> modules) {
    if (!open) return false;
    const std::vector<DialogueSource> gated = gated_sources(story, name, hub, modules);
    if (gated.empty()) return false;
    for (const DialogueSource& source : gated) {
        if (source.gate != gate) return false;
    }
    return queue_dialogue(story, name, false);
}

bool replay_seen_dialogue(StoryRuntime& story, std::string_view name) {
    if (story.current || !story.queue.empty() || !is_replayable_dialogue(story.map, name) || !story.seen.contains(name))
        return false;
    return queue_dialogue(story, name, true);
}

bool start_dialogue(StoryRuntime& story, std::string_view name, std::uint32_t line, float elapsed) {
    if (story.current) return story.current->name == name;
    if (std::ranges::any_of(story.queue, [&](const Dialogue& d) { return d.name != name; })) return false;
    const auto found = story.conversations.find(name);
    if (found == story.conversations.end() || line >= found->second.lines.size()) return false;
    if (!std::isfinite(elapsed) || elapsed < 0.0f || elapsed > latest_resume_time(found->second, line)) return false;
    remove_queued(story, name);
    std::erase(story.finished, name);
    story.seen.emplace(name);
    story.current = found->second;
    story.current->repeat = false;
    story.line = line;
    story.elapsed = elapsed;
    story.started = false;
    return true;
}

bool end_dialogue(StoryRuntime& story, std::string_view name) {
    const bool is_current = story.current && story.current->name == name;
    const auto queued = std::ranges::find_if(story.queue, [&](const Dialogue& d) { return d.name == name; });
    if (!is_current && queued == story.queue.end()) return false;
    const bool counted = is_current ? !story.current->repeat : !queued->repeat;
    if (is_current) story.current.reset();
    remove_queued(story, name);
    if (counted && name != CHESHIRE_HINT) record_finished(story, name);
    return true;
}

void interrupt_dialogue(StoryRuntime& story, audio::SoundManager& sound) {
    story.exit.reset();
    if (story.current && story.current->name != CHESHIRE_HINT) story.queue.push_front(std::move(*story.current));
    story.current.reset();
    remove_queued(story, CHESHIRE_HINT);
    audio::stop_dialogue_voice(sound);
}

bool is_dialogue_pending(const StoryRuntime& story, std::string_view name) {
    if (story.current && story.current->name == name) return true;
    return std::ranges::any_of(story.queue, [&](const Dialogue& d) { return d.name == name; });
}

bool has_seen_dialogue(const StoryRuntime& story, std::string_view name) { return story.seen.contains(name); }

void collect_seen_names(const StoryRuntime& story, std::span<const std::string_view> candidates,
                        std::set<std::string, std::less<>>& into) {
    for (std::string_view name : candidates) {
        if (story.seen.contains(name)) into.emplace(name);
    }
}

bool story_is_idle(const StoryRuntime& story) { return !story.current && story.queue.empty(); }

bool advance_dialogue(StoryRuntime& story, float dt, bool skip) {
    if (!std::isfinite(dt) || dt <= 0.0f) return false;
    // A conversation without lines (none is loaded so) completes at once.
    if (story.current && story.line < story.current->lines.size()) {
        const Dialogue& d = *story.current;
        const float end = d.lines[story.line].duration + line_pause(d.name, story.line);
        float t = std::min(story.elapsed + std::min(dt, MAX_DIALOGUE_STEP), end);
        if (skip && story.started) t = end;
        story.elapsed = t;
        if (t < end || !story.started) {
            if (story.started) return false;
            story.started = true;
            return true;
        }
        if (story.advance_limit && story.line >= *story.advance_limit) return false;
        story.line += 1;
        story.elapsed = 0.0f;
        story.started = false;
        if (story.line < d.lines.size()) {
            story.started = true;
            return true;
        }
    }
    if (story.current) {
        const Dialogue& d = *story.current;
        report_line(StdStream::Out, fmt::format("Story completed: {}\n", d.name));
        if (is_story_conversation(d)) record_finished(story, d.name);
        story.current.reset();
    }
    if (story.queue.empty()) return false;
    story.current = std::move(story.queue.front());
    story.queue.pop_front();
    story.line = 0;
    story.elapsed = 0.0f;
    story.started = true;
    return true;
}

void update_dialogue(StoryRuntime& story, float dt, bool skip, AssetPack& pack, audio::SoundManager& sound) {
    const bool had_current = story.current.has_value();
    if (advance_dialogue(story, dt, skip)) {
        if (const DialogueLine* line = current_line(story)) audio::play_voice_clip(sound, pack, line->voice, story.elapsed);
    } else if (had_current && !story.current) {
        audio::stop_dialogue_voice(sound);
    }
}

float current_mouth_value(const StoryRuntime& story, std::span<const std::string_view> speakers) {
    const DialogueLine* line = current_line(story);
    if (!line) return 0.0f;
    for (std::string_view speaker : speakers) {
        if (speakers_match(line->speaker, speaker)) return mouth_value(line->mouth, story.elapsed);
    }
    return 0.0f;
}

void draw_subtitle(const StoryRuntime& story, platform::Gpu& gpu, glm::vec2 screen, std::string_view key_label,
                   const UiAssets& bundle) {
    const DialogueLine* line = current_line(story);
    if (!line) return;
    const VoiceFolder* folder = voice_folder(line->voice);
    const std::string_view label = folder ? folder->display_name : UNKNOWN_VOICE_LABEL;
    draw_dialogue_box(gpu, screen, line->subtitle, label, key_label, story.elapsed, line->duration, bundle);
}

}  // namespace orr::story
