#include "menu/slot_summaries.hpp"

#include <array>

#include "core/text.hpp"
#include "level/map_titles.hpp"
#include "menu/menu_set.hpp"
#include "save_preview/save_preview.hpp"

namespace orr {

namespace {
constexpr std::array<std::string_view, 6> UNREAD_NAMES{"Slot 1", "Slot 2", "Slot 3", "Slot 4", "Quick save",
                                                       "Automatic save"};
}  // namespace

std::string_view display_slot_name(std::size_t display_slot) { return UNREAD_NAMES[display_slot % 6]; }

std::string saved_level_title(const MenuSet& menus, std::string_view map) {
    if (const auto title = menus.map_titles.find(ascii_lower(map)); title != menus.map_titles.end())
        return title->second;
    return std::string(map_display_title(map));
}

void refresh_save_slots(MenuSet& menus, platform::Gpu& gpu, const save::SaveStore* store) {
    for (std::size_t i = 0; i < DISPLAY_SLOT_COUNT; ++i) {
        SlotSummary& summary = menus.slots[i];
        summary.preview.reset();
        const save::SaveSlot slot = DISPLAY_SLOTS[i];
        Result<save::LoadedSave> loaded =
            store ? save::load_save_slot(*store, slot) : Result<save::LoadedSave>(make_error("Saving is off"));
        summary.read = loaded.has_value();
        if (!loaded) {
            summary.date = std::string(display_slot_name(i));
            summary.map = store && save_slot_exists(store->folder, slot) ? "Unreadable save" : "Empty slot";
            continue;
        }
        if (loaded->preview) summary.preview = load_save_preview_texture(gpu, loaded->preview->jpeg);
        const std::string_view backup = loaded->from_backup ? " (backup)" : "";
        summary.date = save_date_text(loaded->saved_at) + std::string(backup);
        const Game& game = loaded->game;
        const auto level = game.campaign.levels.find(game.current);
        summary.map = level == game.campaign.levels.end() ? std::string("Unknown")
                                                           : saved_level_title(menus, level->second.map) +
                                                                 std::string(backup);
    }
}

}  // namespace orr
