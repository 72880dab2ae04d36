#include "save/continue_choice.hpp"

#include <charconv>
#include <chrono>
#include <system_error>

#include <fmt/format.h>

#include "core/json/reader.hpp"
#include "save/save_guards.hpp"

namespace orr::save {

SaveStore finale_checkpoint_store(const SaveStore& main) {
    SaveStore store = main;
    store.folder = main.folder / FINALE_FOLDER;
    return store;
}

Result<void> write_campaign_complete_marker_at(const SaveStore& main, std::uint64_t now_ms) {
    std::error_code ec;
    std::filesystem::create_directories(main.folder, ec);
    if (ec) return Error(ec.message());
    return write_file_atomically(main.folder / CAMPAIGN_COMPLETE_FILE, fmt::format("{}", now_ms));
}

Result<void> write_campaign_complete_marker(const SaveStore& main) {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    if (since.count() < 0) return Error("The clock is before 1970");
    return write_campaign_complete_marker_at(
        main, static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count()));
}

ContinueChoice choose_save_to_continue(const SaveStore& main) {
    constexpr SaveSlot ORDER[] = {SaveSlot::Slot1, SaveSlot::Slot2, SaveSlot::Slot3,
                                  SaveSlot::Slot4, SaveSlot::Quick, SaveSlot::Auto};
    std::optional<SlotChoice> kept;
    for (SaveSlot slot : ORDER) {
        Result<LoadedSave> loaded = load_save_slot(main, slot);
        if (!loaded) continue;
        if (!kept || loaded->saved_at >= kept->save.saved_at) kept = SlotChoice{slot, std::move(*loaded)};
    }
    std::optional<std::uint64_t> marker;
    if (Result<std::string> bytes = read_save_file_limited(main.folder / CAMPAIGN_COMPLETE_FILE)) {
        if (Result<json::Value> v = json::parse(*bytes); v && v->as_u64()) marker = *v->as_u64();
    }
    if (!marker) return kept ? ContinueChoice(std::move(*kept)) : ContinueChoice();
    if (!kept || *marker >= kept->save.saved_at) {
        if (Result<LoadedSave> finale = load_save_slot(finale_checkpoint_store(main), SaveSlot::Auto)) {
            finale->game.current = FINALE_VISIT;
            return FinaleChoice{std::move(*finale)};
        }
    }
    return kept ? ContinueChoice(std::move(*kept)) : ContinueChoice();
}

}  // namespace orr::save
