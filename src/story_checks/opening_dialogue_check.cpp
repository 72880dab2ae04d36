#include "story_checks/opening_dialogue_check.hpp"

#include <map>
#include <set>

#include <fmt/format.h>

#include "assets/asset_pack.hpp"
#include "bsp/bsp_map.hpp"
#include "cheshire/cheshire_guide.hpp"
#include "core/std_output.hpp"
#include "records/story_json.hpp"
#include "story/story_loader.hpp"
#include "story/story_snapshot.hpp"

namespace orr {

namespace {

constexpr int MAX_SECONDS = 300;

// The lines each conversation of the map should have: all calls of its
// sources, or the selected ones of a gated source.
std::map<std::string, std::size_t> expected_lines(std::string_view map) {
    std::map<std::string, std::size_t> expected;
    for (const DialogueSource& source : story::dialogue_sources_of_map(map)) {
        expected[std::string(source.conversation)] +=
            source.kind == DialogueSourceKind::Gated ? source.lines.size() : source.calls;
    }
    return expected;
}

const story::DialogueLine& current_line(const story::StoryRuntime& story) {
    return story.current->lines[story.line];
}

// Pauses, saves, restores and resumes the current line of `name`.
Result<void> pause_and_restore(story::StoryRuntime& story, std::string_view name, float dt,
                               const story::CheshireHintCatalogue& hints) {
    if (!story.current || story.current->name != name) return make_error("Missing restore line");
    const std::uint32_t line = story.line;
    const float elapsed = story.elapsed;
    const std::string voice = current_line(story).voice;
    const std::string saved = write_story_snapshot_json(story::snapshot_story_state(story));
    if (story::advance_dialogue(story, 0.0f, true)) return make_error("Paused dialogue advanced");
    if (write_story_snapshot_json(story::snapshot_story_state(story)) != saved) return make_error("Pause changed dialogue");
    const story::StorySnapshot snapshot = TRY(read_story_snapshot_json(saved));
    TRY(story::load_saved_story_state(story, snapshot, hints));
    if (!story.current || story.current->name != name || story.line != line || story.elapsed != elapsed)
        return make_error("Wrong recording resumed");
    if (!story::advance_dialogue(story, dt, false) || current_line(story).voice != voice)
        return make_error("Restored line restarted");
    if (story.elapsed < elapsed) return make_error("Voice offset reset");
    return ok();
}

}  // namespace

Result<void> check_opening_conversation(story::StoryRuntime& story, std::string_view map, const std::string& name,
                                        std::size_t expected, int rate, const story::CheshireHintCatalogue& hints) {
    const float dt = 1.0f / static_cast<float>(rate);
    if (!story::request_dialogue(story, name)) return make_error(fmt::format("Missing {}/{}", map, name));
    const std::uint64_t completed = story.completed;
    story.finished.clear();
    std::size_t starts = 0;
    std::set<std::string> voices;
    bool paused = false;
    const auto starts_error = [&] { return make_error(fmt::format("{}/{}: {} starts, expected {}", map, name, starts, expected)); };
    for (int frame = 0;; ++frame) {
        if (frame >= rate * MAX_SECONDS) return starts_error();
        story::request_dialogue(story, name);
        if (story::advance_dialogue(story, dt, false)) {
            if (!story.current) return make_error("Missing started line");
            ++starts;
            voices.insert(current_line(story).voice);
        }
        if (frame == rate) {
            TRY(pause_and_restore(story, name, dt, hints));
            paused = true;
        }
        if (story::story_is_idle(story)) break;
    }
    if (!paused || starts != expected) return starts_error();
    if (voices.size() != expected) return make_error(fmt::format("Repeated recording in {}/{}", map, name));
    if (story.completed != completed + 1 || story.finished != std::vector<std::string>{name})
        return make_error(fmt::format("Duplicate completion {}/{}", map, name));
    story::request_dialogue(story, name);
    if (story::is_dialogue_pending(story, name)) return make_error(fmt::format("Completed trigger restarted {}", name));
    return write_out(fmt::format(
        "PASS opening dialogue {}/{} at {} Hz: {} unique lines, one completion, pause/restore/recontact\n", map, name,
        rate, expected));
}

Result<void> run_opening_dialogue_check(AssetPack& pack) {
    for (std::string_view map : OPENING_DIALOGUE_MAPS) {
        const BspMap bsp = TRY(read_bsp_map(pack, map));
        const CheshireGuide cheshire = spawn_cheshire_cat(pack, bsp.entities, map);
        for (const int rate : OPENING_DIALOGUE_RATES) {
            story::StoryRuntime story = story::load_story_script(map, pack);
            for (const auto& [name, expected] : expected_lines(map))
                TRY(check_opening_conversation(story, map, name, expected, rate, cheshire.hints));
        }
    }
    return ok();
}

}  // namespace orr
