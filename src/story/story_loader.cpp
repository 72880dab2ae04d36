#include "story/story_loader.hpp"

#include <fmt/format.h>

#include "assets/asset_pack.hpp"
#include "bsp/bsp_map.hpp"
#include "core/error_format.hpp"
#include "core/std_output.hpp"
#include "core/text.hpp"

namespace orr::story {

namespace {

// The voice lines of the cat-message triggers: each its own conversation,
// named by its voice. A map or line that cannot be read is skipped silently.
void add_cat_messages(StoryRuntime& runtime, AssetPack& pack, const SubtitleTable& subtitles) {
    auto bytes = read_asset_bytes(pack, "maps/skool2.bsp");
    if (!bytes) return;
    auto map = parse_bsp_map(*bytes);
    if (!map) return;
    for (const MapEntity& entity : map->entities) {
        const auto voice = cat_message_voice(entity);
        if (!voice) continue;
        auto line = build_dialogue_line(pack, subtitles, "", *voice);
        if (!line) continue;
        runtime.conversations.insert_or_assign(*voice, Dialogue{*voice, {std::move(*line)}, false});
    }
}

}  // namespace

Result<std::vector<DialogueLine>> dialogue_source_lines(AssetPack& pack, const SubtitleTable& subtitles,
                                                        const DialogueSource& source) {
    auto bytes = read_asset_bytes(pack, dialogue_script_path(source.script));
    if (!bytes) return std::move(bytes).error();
    auto calls = select_source_calls(decode_utf8_lossy(*bytes), source);
    if (!calls) return std::move(calls).error();
    std::vector<DialogueLine> lines;
    lines.reserve(calls->size());
    for (const SourceCall& call : *calls) {
        auto line = finish_dialogue_line(pack, subtitles, call, source.kind);
        if (!line) return std::move(line).error();
        lines.push_back(std::move(*line));
    }
    return lines;
}

StoryRuntime load_story_script(std::string_view map, AssetPack& pack, std::span<const DialogueSource> hub,
                               std::span<const LevelModule> modules) {
    StoryRuntime runtime;
    runtime.map = map;
    SubtitleTable subtitles;
    if (auto bytes = read_asset_bytes(pack, fmt::format("dialog/{}.tlk", map))) {
        subtitles = parse_subtitle_file(as_char_bytes(*bytes));
    }
    for (const DialogueSource& source : dialogue_sources_of_map(map, hub, modules)) {
        auto lines = dialogue_source_lines(pack, subtitles, source);
        if (!lines) {
            report_line(StdStream::Err, fmt::format("Dialogue unavailable {}/{}: {:#}\n", map, source.conversation,
                                                    lines.error()));
            continue;
        }
        auto [at, created] = runtime.conversations.try_emplace(std::string(source.conversation));
        if (created) at->second.name = source.conversation;
        for (DialogueLine& line : *lines) at->second.lines.push_back(std::move(line));
    }
    if (map == "skool2") add_cat_messages(runtime, pack, subtitles);

    std::size_t lines = 0;
    for (const auto& [name, dialogue] : runtime.conversations) lines += dialogue.lines.size();
    report_line(StdStream::Out,
                fmt::format("Story {}: {} conversations, {} voiced lines\n", map, runtime.conversations.size(), lines));
    return runtime;
}

}  // namespace orr::story
