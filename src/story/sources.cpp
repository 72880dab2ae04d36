#include "story/sources.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

#include <fmt/format.h>

namespace orr::story {

namespace {

using enum DialogueSourceKind;

constexpr std::array<DialogueSource, 37> HUB_SOURCES{{
    {"skool2", "trigger_cat_rage", "../skool2", "trigger_cat_rage", 1, Plain, {}, {}},
    {"potears1", "Tears1_Turtle_Cinema1", "potears1_cinematics", "Tears1_TurtleDialog1", 14, Unchecked, {}, {}},
    {"potears3", "potears3_dialog", "../potears3", "potears3_dialog", 6, Unchecked, {}, {}},
    {"potears3", "potears3_end_dialog", "../potears3", "potears3_end_dialog", 4, Unchecked, {}, {}},
    {"skool1", "Cat_Orrimond_Dialog", "skool1_cinematics", "Cat_Orrimond_Dialog", 1, Unchecked, {}, {}},
    {"skool1", "mallet_cat", "../skool1", "mallet_cat", 1, Unchecked, {}, {}},
    {"skool1", "Theatre_Cinematic", "skool1_cinematics", "Play_Dialog", 2, Unchecked, {}, {}},
    {"skool1", "shelf_cinematic", "skool1_cinematics", "shelf_cinematic", 1, Unchecked, {}, {}},
    {"skool1", "book_cinematic", "skool1_cinematics", "book_cinematic", 3, Unchecked, {}, {}},
    {"skool1", "Book_Ingredients_Exit", "skool1_cinematics", "Book_Ingredients_Exit", 1, Unchecked, {}, {}},
    {"skool2", "Old_Gnome_SpiceDrops", "skool2_cinematics", "Old_Gnome_SpiceDropsDialog", 4, Unchecked, {}, {}},
    {"skool2", "Skool2_LastGnome_Cinema", "skool2_cinematics", "Old_Gnome_LastDialog", 2, Unchecked, {}, {}},
    {"skool2", "Old_Gnome_Mushroom", "skool2_cinematics", "Old_Gnome_MushroomDialog", 3, Unchecked, {}, {}},
    {"skool2", "mallet_cat", "../skool2", "mallet_cat", 1, Unchecked, {}, {}},
    {"skool2", "dice_cat", "../skool2", "dice_cat", 1, Unchecked, {}, {}},
    {"fortress2", "Fortress2_Rage_Pickup", "../fortress2", "Fortress2_Rage_Pickup", 1, Unchecked, {}, {}},
    {"fortress2", "cat_dialog_easy", "../fortress2", "cat_dialog_easy", 1, Unchecked, {}, {}},
    {"fortress2", "cat_dialog_hard", "../fortress2", "cat_dialog_hard", 1, Unchecked, {}, {}},
    {"fortress1", "Fortress1_Start", "fortress1_cinematics", "Fortress1_Cinematic_Airship_Talk", 3, Unchecked, {}, {}},
    {"fortress1", "Fortress1_Start", "fortress1_cinematics", "Fortress1_Cinema4", 1, Unchecked, {}, {}},
    {"fortress1", "push_cat_trigger", "../fortress1", "push_cat_trigger", 1, Unchecked, {}, {}},
    {"fortress1", "skool_cat", "../fortress1", "skool_cat", 1, Unchecked, {}, {}},
    {"pandemonium", "Rope_Cat_Thread", "../pandemonium", "Rope_Cat_Thread", 1, Unchecked, {}, {}},
    {"pandemonium", "Elder_Gnome1_Warn_Thread", "../pandemonium", "Pandemonium_Persue_Dialog", 9, Unchecked, {}, {}},
    {"pandemonium", "cards_cat", "../pandemonium", "cards_cat", 1, Unchecked, {}, {}},
    {"pandemonium", "Pand_End_Ship", "../pandemonium", "Exit_Dialog_Thread1", 2, Unchecked, {}, {}},
    {"pandemonium", "Pand_End_Ship", "../pandemonium", "Exit_Dialog_Thread2", 2, Unchecked, {}, {}},
    {"gvillage", "entry", "gvillage_rabbit", "Gvillage_RabbitHole_Start", 1, Unchecked, {}, {}},
    {"gvillage", "entry", "gvillage_rabbit", "Gvillage_Start_Dialog", 5, Unchecked, {}, {}},
    {"gvillage", "knife_cat", "gvillage_rabbit", "knife_cat", 1, Unchecked, {}, {}},
    {"gvillage", "Torchgnome1_Dialog", "gvillage_rabbit", "Torchgnome1_Dialog", 3, Unchecked, {}, {}},
    {"gvillage", "Torchgnome2_Dialog", "gvillage_rabbit", "Torchgnome2_Dialog", 4, Unchecked, {}, {}},
    {"gvillage", "Torchgnome2_Dialog", "../gvillage", "Essence_Cat_Dialog_Thread", 1, Plain, {}, {}},
    {"gvillage", "Torchgnome3_Dialog_part2", "gvillage_rabbit", "Torchgnome3_Dialog_part2", 9, Unchecked, {}, {}},
    {"gvillage", "Torchgnome4_Dialog", "gvillage_rabbit", "Torchgnome4_Dialog", 3, Unchecked, {}, {}},
    {"gvillage", "Climb_Cat_Thread", "../gvillage", "Climb_Cat_Thread", 1, Unchecked, {}, {}},
    {"gvillage", "Exit_Cat_Thread", "../gvillage", "Exit_Cat_Thread", 1, Unchecked, {}, {}},
}};

constexpr std::array<std::string_view, 5> CONTROL_WORDS{"if", "else", "while", "switch", "for"};

template <class F>
void for_each_source(std::span<const DialogueSource> hub, std::span<const LevelModule> modules, F&& visit) {
    for (const DialogueSource& source : hub) visit(source);
    for (const LevelModule& module : modules) {
        for (const DialogueSource& source : module.cinematic_scripts) visit(source);
    }
}

bool opens_function(std::span<const std::string> tokens, std::size_t i, std::string_view function) {
    return i + 5 <= tokens.size() && tokens[i] == "void" && tokens[i + 1] == function && tokens[i + 2] == "(" &&
           tokens[i + 3] == ")" && tokens[i + 4] == "{";
}

bool is_object_call(std::span<const std::string> tokens, std::size_t p, std::string_view method) {
    return tokens[p].starts_with('$') && tokens[p + 1] == "." && tokens[p + 2] == method && tokens[p + 3] == "(";
}

// The head-watch map at each counted playdialog call of the body starting at
// `body`: head-watches count only at the body's own depth, calls at any depth.
std::vector<HeadWatchMap> head_watch_at_calls(std::span<const std::string> tokens, std::size_t body) {
    std::vector<HeadWatchMap> at_calls;
    HeadWatchMap watching;
    int depth = 1;
    for (std::size_t p = body; p < tokens.size(); ++p) {
        if (p + 5 < tokens.size()) {
            if (depth == 1 && is_object_call(tokens, p, "headwatch") && tokens[p + 4].starts_with('$')) {
                watching.insert_or_assign(std::string(strip_dollars(tokens[p])), std::string(strip_dollars(tokens[p + 4])));
            } else if (is_object_call(tokens, p, "playdialog") && tokens[p + 5] == ")" &&
                       is_valid_voice_path(tokens[p + 4])) {
                at_calls.push_back(watching);
            }
        }
        if (tokens[p] == "{") ++depth;
        if (tokens[p] == "}" && --depth == 0) break;
    }
    return at_calls;
}

std::optional<std::size_t> closing_brace(std::span<const std::string> tokens, std::size_t body) {
    int depth = 1;
    for (std::size_t p = body; p < tokens.size(); ++p) {
        if (tokens[p] == "{") ++depth;
        if (tokens[p] == "}" && --depth == 0) return p;
    }
    return std::nullopt;
}

}  // namespace

const std::span<const DialogueSource> HUB_DIALOGUE_SOURCES{HUB_SOURCES};

std::vector<DialogueSource> dialogue_sources_of_map(std::string_view map, std::span<const DialogueSource> hub,
                                                    std::span<const LevelModule> modules) {
    std::vector<DialogueSource> sources;
    for_each_source(hub, modules, [&](const DialogueSource& source) {
        if (source.map == map) sources.push_back(source);
    });
    return sources;
}

bool is_registered_conversation(std::string_view map, std::string_view name, std::span<const DialogueSource> hub,
                                std::span<const LevelModule> modules) {
    bool found = false;
    for_each_source(hub, modules, [&](const DialogueSource& source) {
        found = found || (source.map == map && source.conversation == name);
    });
    return found;
}

std::string dialogue_script_path(std::string_view script) {
    if (!script.starts_with("../")) return fmt::format("maps/cinematics/{}.scr", script);
    while (script.starts_with("../")) script.remove_prefix(3);
    return fmt::format("maps/{}.scr", script);
}

Result<std::vector<SourceCall>> select_source_calls(std::string_view script_text, const DialogueSource& source) {
    auto tokenized = tokenize_story_script(script_text);
    if (!tokenized) return std::move(tokenized).error();
    const std::vector<std::string>& tokens = *tokenized;

    std::size_t open = 0;
    while (open < tokens.size() && !opens_function(tokens, open, source.function)) ++open;
    if (open == tokens.size()) return make_error(fmt::format("Missing dialogue function {}", source.function));
    const std::size_t body = open + 5;

    const std::vector<HeadWatchMap> head_watch = head_watch_at_calls(tokens, body);
    if (head_watch.size() != source.calls) return make_error("Headwatch/dialogue count differs");

    const std::optional<std::size_t> close = closing_brace(tokens, body);
    if (!close) return make_error("Unclosed dialogue function");
    const std::span<const std::string> inside(tokens.begin() + static_cast<std::ptrdiff_t>(body),
                                              tokens.begin() + static_cast<std::ptrdiff_t>(*close));
    std::vector<DialogueCall> calls = extract_dialogue_calls(inside);
    if (calls.empty() || calls.size() > 32) {
        return make_error(fmt::format("Unsupported dialogue list {}", source.function));
    }
    if (calls.size() != source.calls) {
        return make_error(fmt::format("Dialogue call count changed: {}/{}", source.map, source.function));
    }

    std::vector<std::uint32_t> chosen;
    switch (source.kind) {
        case DialogueSourceKind::Plain:
            for (const std::string& token : inside) {
                if (std::ranges::find(CONTROL_WORDS, token) != CONTROL_WORDS.end()) {
                    return make_error(
                        fmt::format("Conditional dialogue needs an explicit owner gate: {}", source.function));
                }
            }
            [[fallthrough]];
        case DialogueSourceKind::Unchecked:
            for (std::uint32_t i = 0; i < calls.size(); ++i) chosen.push_back(i);
            break;
        case DialogueSourceKind::Gated:
            if (source.gate.empty() || source.lines.empty() ||
                std::ranges::adjacent_find(source.lines, std::greater_equal<>{}) != source.lines.end()) {
                return make_error("Invalid dialogue branch selection");
            }
            for (const std::uint32_t line : source.lines) {
                if (line >= calls.size()) return make_error("Dialogue branch index outside source");
                chosen.push_back(line);
            }
            break;
    }

    std::vector<SourceCall> selected;
    selected.reserve(chosen.size());
    for (const std::uint32_t i : chosen) selected.push_back({std::move(calls[i]), head_watch[i]});
    return selected;
}

std::optional<std::string> cat_message_voice(const MapEntity& entity) {
    const auto target = entity_value(entity, "target");
    if (entity_value(entity, "classname") != "trigger_catmessage" || !target || !is_valid_voice_path(*target)) {
        return std::nullopt;
    }
    return std::string(*target);
}

std::set<std::string> cat_message_voices(std::span<const MapEntity> entities) {
    std::set<std::string> voices;
    for (const MapEntity& entity : entities) {
        if (auto voice = cat_message_voice(entity)) voices.insert(std::move(*voice));
    }
    return voices;
}

}  // namespace orr::story
