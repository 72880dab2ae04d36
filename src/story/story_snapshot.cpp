#include "story/story_snapshot.hpp"

#include <algorithm>
#include <cmath>

#include "interaction/level_entrance.hpp"

namespace orr::story {

namespace {


SequenceSave save_of(const Dialogue& d) {
    SequenceSave save{d.repeat, d.name, std::nullopt};
    if (d.name == CHESHIRE_HINT && !d.lines.empty()) save.hint = d.lines.front().voice;
    return save;
}

}  // namespace

StorySnapshot snapshot_story_state(const StoryRuntime& story) {
    StorySnapshot saved;
    saved.seen.insert(story.seen.begin(), story.seen.end());
    for (const Dialogue& d : story.queue) saved.queue.push_back(save_of(d));
    if (story.current) saved.current = SavedCurrent{save_of(*story.current), story.line, story.elapsed};
    if (story.exit) saved.exit = SavedExit{story.exit->map, story.exit->entrance};
    saved.completed = story.completed;
    saved.finished = story.finished;
    return saved;
}

Result<Dialogue> rebuild_saved_dialogue(const StoryRuntime& story, const StorySnapshot& saved,
                                        const CheshireHintCatalogue& hints, const SequenceSave& sequence) {
    if (sequence.id == CHESHIRE_HINT) {
        if (!sequence.hint) return make_error("Missing saved hint");
        const auto line = std::ranges::find_if(hints.lines, [&](const DialogueLine& l) { return l.voice == *sequence.hint; });
        if (line == hints.lines.end()) return make_error("Unknown saved hint");
        return Dialogue{std::string(CHESHIRE_HINT), {*line}, false};
    }
    if (sequence.repeat && (!is_replayable_dialogue(story.map, sequence.id) || !saved.seen.contains(sequence.id)))
        return make_error("Invalid repeated conversation");
    const auto found = story.conversations.find(sequence.id);
    if (found == story.conversations.end()) return make_error("Unknown saved dialogue");
    Dialogue d = found->second;
    d.repeat = sequence.repeat;
    if (d.repeat) trim_replayed_lines(story.map, d);
    return d;
}

Result<void> load_saved_story_state(StoryRuntime& story, const StorySnapshot& saved,
                                    const CheshireHintCatalogue& hints) {
    const auto known = [&](const std::string& name) { return story.conversations.contains(name); };
    if (!std::ranges::all_of(saved.seen, known) || !std::ranges::all_of(saved.finished, known))
        return make_error("Unknown saved dialogue event");
    std::deque<Dialogue> queue;
    for (const SequenceSave& sequence : saved.queue) queue.push_back(TRY(rebuild_saved_dialogue(story, saved, hints, sequence)));
    std::optional<Dialogue> current;
    std::uint32_t line = 0;
    float elapsed = 0.0f;
    if (saved.current) {
        const auto& [sequence, saved_line, saved_elapsed] = *saved.current;
        current = TRY(rebuild_saved_dialogue(story, saved, hints, sequence));
        if (saved_line >= current->lines.size()) return make_error("Invalid saved dialogue position");
        if (!(saved_elapsed >= 0.0f && saved_elapsed <= latest_resume_time(*current, saved_line)))
            return make_error("Invalid saved dialogue position");
        line = saved_line;
        elapsed = saved_elapsed;
    }
    std::optional<StoryExit> exit;
    if (saved.exit) {
        const auto& [map, entrance] = *saved.exit;
        const std::string text = entrance ? map + "$" + *entrance : map;
        if (!interaction::parse_level_entrance(text)) return make_error("Invalid saved story exit");
        exit = StoryExit{map, entrance};
    }
    story.seen = {saved.seen.begin(), saved.seen.end()};
    story.queue = std::move(queue);
    story.current = std::move(current);
    story.line = line;
    story.elapsed = elapsed;
    story.started = false;
    story.exit = std::move(exit);
    story.completed = saved.completed;
    story.finished = saved.finished;
    return ok();
}

std::optional<std::string_view> story_objective_text(const StoryRuntime& story) {
    if (story.map == "gvillage") return "Explore the village; approach its gnomes and press E to talk.";
    if (story.map == "skool2") {
        if (story.seen.contains("Old_Gnome_Mushroom"))
            return "Gather the ingredients and help the Elder Gnome prepare the potion.";
        return "Explore the east gymnasium. E uses its lever; the Elder Gnome waits above.";
    }
    return std::nullopt;
}

}  // namespace orr::story
