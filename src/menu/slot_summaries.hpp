// The six save slots of the load/save page summarised from the save files:
// date text, level title, preview picture and whether the save was read.
#pragma once

#include <string>
#include <string_view>

#include "platform/gpu.hpp"
#include "save/save_file.hpp"

namespace orr {

struct MenuSet;

// The name a display slot shows when its save cannot be read.
std::string_view display_slot_name(std::size_t display_slot);

// Without a save store (saving is off) every slot shows as empty.
void refresh_save_slots(MenuSet& menus, platform::Gpu& gpu, const save::SaveStore* store);

// The title of a saved level's map: the map list's, else the map's own name.
std::string saved_level_title(const MenuSet& menus, std::string_view map);

}  // namespace orr
