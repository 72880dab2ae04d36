// Saved games on disk: six slots in the save folder, each file a checksummed
// envelope around the game, the last good file of a slot kept as its backup.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "core/json/mapping.hpp"
#include "records/game_json.hpp"

namespace orr::save {

enum class SaveSlot : std::uint8_t { Quick = 0, Auto = 1, Slot1 = 2, Slot2 = 3, Slot3 = 4, Slot4 = 5 };
inline constexpr std::array<std::string_view, 6> SLOT_NAMES{"quick", "auto", "slot1", "slot2", "slot3", "slot4"};
std::string_view slot_name(SaveSlot slot);
std::optional<SaveSlot> slot_from_name(std::string_view name);

inline constexpr std::string_view SAVE_FORMAT = "orrimond-save";
inline constexpr std::uint32_t SAVE_VERSION = 12;
inline constexpr std::size_t MAX_PREVIEW_BYTES = 131'072;

struct SaveStore {
    std::filesystem::path folder;
    // The pack's fingerprint, and further identities a save may carry.
    std::string game_data;
    std::vector<std::string> accepted;
};

struct LoadedSave {
    Game game;
    std::optional<Preview> preview;
    std::uint64_t saved_at = 0;
    bool from_backup = false;
};

// The file as read before any check; the payload stays a JSON value.
struct Envelope {
    std::string format;
    std::uint32_t version = 0;
    std::string game_data;
    std::uint64_t saved_at = 0;
    std::string checksum;
    json::Value payload;
    std::optional<json::Value> preview;
};

std::filesystem::path save_path_for_slot(const std::filesystem::path& folder, SaveSlot slot, bool backup);

// Canonical text of the payload and its checksum, as written and verified.
Result<std::string> payload_checksum(const json::Value& payload);

// The file's bytes for a game (steps up to the size check), with `saved_at`
// given; nothing is written.
Result<std::string> make_save_bytes(const SaveStore& store, const Game& game,
                                    const std::optional<std::vector<std::uint8_t>>& preview, std::uint64_t saved_at);

// Validates, builds, backs up the slot's present good file, replaces the slot
// file; prints "Saved {slot}: {current} ({path})".
Result<void> save_game_to_slot(const SaveStore& store, SaveSlot slot, const Game& game,
                               const std::optional<std::vector<std::uint8_t>>& preview = std::nullopt);
// The same with the time given (milliseconds since 1970).
Result<void> save_game_to_slot_at(const SaveStore& store, SaveSlot slot, const Game& game,
                                  const std::optional<std::vector<std::uint8_t>>& preview, std::uint64_t saved_at);

Result<LoadedSave> parse_and_verify_save(const SaveStore& store, std::string_view bytes);

// The slot file, else its backup (from_backup), else "Cannot load {} save"
// caused by the slot file's error.
Result<LoadedSave> load_save_slot(const SaveStore& store, SaveSlot slot);

// The first slot that loads, tried in the order slot1, slot2, slot3, slot4,
// quick, auto; none when none does.
std::optional<LoadedSave> load_first_readable_save(const SaveStore& store);

}  // namespace orr::save

template <>
struct orr::json::Record<orr::save::Envelope> {
    using E = orr::save::Envelope;
    static constexpr std::string_view name = "Envelope";
    static constexpr auto fields = std::tuple{
        required("format", &E::format),
        required("version", &E::version),
        required("game_data", &E::game_data),
        required("saved_at", &E::saved_at),
        required("checksum", &E::checksum),
        required("payload", &E::payload),
        optional<Omit::IfNone>("preview", &E::preview),
    };
};
