#include "save/save_file.hpp"

#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <system_error>

#include <fmt/format.h>

#include "campaign/campaign_table.hpp"
#include "core/digest.hpp"
#include "core/json/writer.hpp"
#include "core/std_output.hpp"
#include "save/save_guards.hpp"
#include "save/validation.hpp"

namespace orr::save {

namespace {

// Missing keys and non-objects on the way count as null.
const json::Value* at(const json::Value& root, std::initializer_list<std::string_view> path) {
    const json::Value* v = &root;
    for (std::string_view key : path) {
        const json::Object* o = v->as_object();
        if (!o) return nullptr;
        v = o->find(key);
        if (!v) return nullptr;
    }
    return v;
}

bool is_object(const json::Value* v) { return v && v->as_object(); }

// The area states are JSON values until their areas exist: the pandemonium
// has recorded its cinematic state when its "cinema" is set, and the first
// school holds its observatory quest when both of its parts are set.
bool has_member(const std::optional<json::Value>& state, std::string_view key) {
    if (!state) return false;
    const json::Object* o = state->as_object();
    const json::Value* v = o ? o->find(key) : nullptr;
    return v && !v->is_null();
}
bool cinematic_recorded(const interaction::Snapshot& s) { return has_member(s.pandemonium, "cinema"); }
bool observatory_recorded(const interaction::Snapshot& s) {
    return has_member(s.school, "recipe") && has_member(s.school, "recipe_time");
}

template <class Pred>
Result<void> every_level(const Game& game, Pred&& fails, std::string_view message) {
    for (const auto& [key, level] : game.campaign.levels) {
        if (fails(key, level)) return Error(std::string(message));
    }
    return ok();
}

Result<void> check_duchess(const Game& g) {
    return every_level(g, [](auto&, const Level& l) { return l.map == "potears3" && !l.interactions.duchess; },
                       "Saved Duchess state is missing");
}
Result<void> check_cinematic(const Game& g) {
    return every_level(
        g, [](auto&, const Level& l) { return l.map == "pandemonium" && !cinematic_recorded(l.interactions); },
        "Saved cinematic state is missing");
}
Result<void> check_observatory(const Game& g) {
    return every_level(
        g,
        [](const std::string& key, const Level& l) {
            return key == "skool1$return" && !observatory_recorded(l.interactions);
        },
        "Saved observatory state is missing");
}

Result<std::uint64_t> now_ms() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    if (since.count() < 0) return Error(std::generic_category().message(EINVAL)).context("The clock is before 1970");
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// Version 1 to 8 saves did not keep the turtle's air grant: derive it.
Result<void> derive_turtle_air(Game& game) {
    const Level* level = TRY(current_saved_level(game));
    bool grant = is_late_campaign_row(level->map, level->entry);
    for (const auto& [key, l] : game.campaign.levels) grant = grant || l.map == "utemple";
    game.stats.turtle_air = grant;
    game.player.breath.shell = grant;
    return ok();
}

// Version 1 and 2 saves kept no Demon Dice state: it reads as its empty form.
void give_older_saves_their_dice(json::Value& payload) {
    json::Object* game = payload.as_object();
    json::Value* character = game ? game->find("character") : nullptr;
    json::Object* presentation = character ? character->as_object() : nullptr;
    json::Value* projectiles = presentation ? presentation->find("projectiles") : nullptr;
    json::Object* record = projectiles ? projectiles->as_object() : nullptr;
    if (!record) return;
    if (!record->find("dice")) record->insert("dice", ToyRecord<DiceLayout>{}.value);
    if (!record->find("dice_count")) record->insert("dice_count", json::Value(std::uint64_t{0}));
}

Result<void> structural_checks(const json::Value& p, std::uint32_t version) {
    if (version <= 11) {
        if (const json::Value* levels = at(p, {"campaign", "levels"}); levels && levels->as_object()) {
            for (const auto& [key, level] : levels->as_object()->members()) {
                const json::Value* saved = at(level, {"interactions", "levels"});
                const bool empty = !saved || saved->is_null() || (saved->as_object() && saved->as_object()->empty());
                if (!empty) return Error(fmt::format("Saved level-controller state needs save format {}", SAVE_VERSION));
            }
        }
    }
    if (version >= 3) {
        const json::Value* count = at(p, {"character", "projectiles", "dice_count"});
        if (!is_object(at(p, {"character", "projectiles", "dice"})) || !count || !count->as_u64()) {
            return Error("Saved Demon Dice state is missing");
        }
    }
    if (version >= 9) {
        const json::Value* shell = at(p, {"stats", "turtle_air"});
        if (!is_object(at(p, {"player", "breath"})) || !shell || !shell->as_bool()) {
            return Error("Saved breath state is missing");
        }
    }
    if (version >= 10) {
        const json::Value* difficulty = at(p, {"stats", "difficulty"});
        if (!is_object(at(p, {"stats", "powers"})) || !is_object(at(p, {"stats", "loot"})) || !difficulty ||
            !difficulty->as_string()) {
            return Error("Saved power-up state is missing");
        }
    }
    if (version >= 11) {
        const json::Value* notarget = at(p, {"stats", "notarget"});
        if (!notarget || !notarget->as_bool()) return Error("Saved console targeting flag is missing");
    }
    return ok();
}

Result<void> level_checks(const Game& g, std::uint32_t version) {
    if (version >= 8) TRY(check_duchess(g));
    if (version >= 7) TRY(check_cinematic(g));
    if (version >= 6) TRY(check_observatory(g));
    if (version >= 4) {
        TRY(every_level(g, [](auto&, const Level& l) { return l.map == "potears1" && !l.interactions.encounters; },
                        "Saved Ladybug encounter state is missing"));
    }
    if (version >= 5) {
        TRY(every_level(
            g,
            [](auto&, const Level& l) {
                return l.map == "pandemonium" && (!l.interactions.pandemonium || !l.interactions.encounters);
            },
            "Saved Pandemonium state is missing"));
    }
    if (version >= 2) {
        TRY(every_level(g, [](auto&, const Level& l) { return !l.interactions.shared; },
                        "Saved shared entity state is missing"));
    }
    return ok();
}

std::optional<Preview> loaded_preview(const std::optional<json::Value>& value) {
    if (!value) return std::nullopt;
    Result<Preview> preview = preview_from_value(*value);
    if (!preview || preview->jpeg.size() > MAX_PREVIEW_BYTES) return std::nullopt;
    return std::move(*preview);
}

Result<LoadedSave> read_slot_file(const SaveStore& store, const std::filesystem::path& path) {
    const std::string bytes = TRY(read_save_file_limited(path));
    return parse_and_verify_save(store, bytes);
}

}  // namespace

std::string_view slot_name(SaveSlot slot) { return SLOT_NAMES[static_cast<std::size_t>(slot)]; }

std::optional<SaveSlot> slot_from_name(std::string_view name) {
    for (std::size_t i = 0; i < SLOT_NAMES.size(); ++i) {
        if (SLOT_NAMES[i] == name) return static_cast<SaveSlot>(i);
    }
    return std::nullopt;
}

std::filesystem::path save_path_for_slot(const std::filesystem::path& folder, SaveSlot slot, bool backup) {
    return folder / fmt::format("{}{}.json", slot_name(slot), backup ? ".previous" : "");
}

Result<std::string> payload_checksum(const json::Value& payload) { return sha256_hex(json::to_text(payload)); }

namespace {

struct Prepared {
    json::Value payload;
    std::string checksum;
};

// Writing steps 1 to 4: the checks, the payload value and its checksum.
Result<Prepared> prepare_payload(const Game& game) {
    TRY(validate_saved_campaign(game));
    TRY(check_duchess(game));
    TRY(check_cinematic(game));
    TRY(check_observatory(game));
    TRY(every_level(game, [](auto&, const Level& l) { return !l.interactions.shared; },
                    "Load legacy level state before saving in the current format"));
    Prepared p;
    p.payload = write_game_value(game);
    // A float that is not finite becomes null and could never be read back:
    // refuse such a game now rather than write a save that cannot load.
    if (Result<Game> back = game_from_value(p.payload); !back) {
        return std::move(back.error()).context("Save contains invalid gameplay state");
    }
    TRY(validate_save_values(p.payload));
    p.checksum = TRY(payload_checksum(p.payload));
    return p;
}

// Steps 6 and 7: the envelope in memory.
Result<std::string> envelope_bytes(const SaveStore& store, Prepared prepared,
                                   const std::optional<std::vector<std::uint8_t>>& preview, std::uint64_t saved_at) {
    Envelope envelope;
    envelope.format = SAVE_FORMAT;
    envelope.version = SAVE_VERSION;
    envelope.game_data = store.game_data;
    envelope.saved_at = saved_at;
    envelope.checksum = std::move(prepared.checksum);
    envelope.payload = std::move(prepared.payload);
    if (preview) envelope.preview = preview_to_value(Preview{*preview});
    std::string bytes;
    bytes.reserve(128);
    json::append(bytes, envelope);
    if (bytes.size() > MAX_SAVE_BYTES) return Error("Save exceeds size limit");
    return bytes;
}

// Steps 8 to 11.
Result<void> write_slot(const SaveStore& store, SaveSlot slot, const Game& game, const std::string& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(store.folder, ec);
    if (ec) return Error(ec.message()).context("Cannot create save folder");
    const std::filesystem::path path = save_path_for_slot(store.folder, slot, false);
    // Only a good save becomes the backup: a damaged slot file never
    // replaces a good backup.
    if (Result<std::string> old = read_save_file_limited(path); old && parse_and_verify_save(store, *old)) {
        TRY(write_file_atomically(save_path_for_slot(store.folder, slot, true), *old));
    }
    if (Result<void> written = write_file_atomically(path, bytes); !written) {
        return std::move(written.error()).context("Could not write save; the previous save remains available");
    }
    // The save is on disk: a closed standard output does not undo it.
    (void)write_out(fmt::format("Saved {}: {} ({})\n", slot_name(slot), game.current, path.string()));
    return ok();
}

}  // namespace

Result<std::string> make_save_bytes(const SaveStore& store, const Game& game,
                                    const std::optional<std::vector<std::uint8_t>>& preview, std::uint64_t saved_at) {
    return envelope_bytes(store, TRY(prepare_payload(game)), preview, saved_at);
}

Result<void> save_game_to_slot(const SaveStore& store, SaveSlot slot, const Game& game,
                               const std::optional<std::vector<std::uint8_t>>& preview) {
    Prepared prepared = TRY(prepare_payload(game));
    const std::uint64_t saved_at = TRY(now_ms());
    const std::string bytes = TRY(envelope_bytes(store, std::move(prepared), preview, saved_at));
    return write_slot(store, slot, game, bytes);
}

Result<void> save_game_to_slot_at(const SaveStore& store, SaveSlot slot, const Game& game,
                                  const std::optional<std::vector<std::uint8_t>>& preview, std::uint64_t saved_at) {
    return write_slot(store, slot, game, TRY(make_save_bytes(store, game, preview, saved_at)));
}

Result<LoadedSave> parse_and_verify_save(const SaveStore& store, std::string_view bytes) {
    Result<Envelope> read = json::read<Envelope>(bytes);
    if (!read) return std::move(read.error()).context("Save file is damaged or incomplete");
    Envelope& e = *read;
    if (e.format != SAVE_FORMAT || e.version < 1 || e.version > SAVE_VERSION) {
        return Error("This save uses an unsupported format version");
    }
    bool known = e.game_data == store.game_data;
    for (const std::string& id : store.accepted) known = known || e.game_data == id;
    if (!known) return Error("This save belongs to different game data");
    if (TRY(payload_checksum(e.payload)) != e.checksum) return Error("Save integrity check failed");
    TRY(validate_save_values(e.payload));
    TRY(structural_checks(e.payload, e.version));
    if (e.version <= 2) give_older_saves_their_dice(e.payload);
    Result<Game> game = game_from_value(e.payload);
    if (!game) return std::move(game.error()).context("Save contains invalid gameplay state");
    if (e.version <= 8) TRY(derive_turtle_air(*game));
    TRY(validate_saved_campaign(*game));
    TRY(level_checks(*game, e.version));
    LoadedSave loaded;
    loaded.game = std::move(*game);
    loaded.preview = loaded_preview(e.preview);
    loaded.saved_at = e.saved_at;
    return loaded;
}

Result<LoadedSave> load_save_slot(const SaveStore& store, SaveSlot slot) {
    Result<LoadedSave> first = read_slot_file(store, save_path_for_slot(store.folder, slot, false));
    if (first) return first;
    if (Result<LoadedSave> backup = read_slot_file(store, save_path_for_slot(store.folder, slot, true)); backup) {
        backup->from_backup = true;
        return backup;
    }
    return std::move(first.error()).context(fmt::format("Cannot load {} save", slot_name(slot)));
}

std::optional<LoadedSave> load_first_readable_save(const SaveStore& store) {
    for (SaveSlot slot : {SaveSlot::Slot1, SaveSlot::Slot2, SaveSlot::Slot3, SaveSlot::Slot4, SaveSlot::Quick,
                          SaveSlot::Auto}) {
        if (Result<LoadedSave> loaded = load_save_slot(store, slot)) return std::move(*loaded);
    }
    return std::nullopt;
}

}  // namespace orr::save
