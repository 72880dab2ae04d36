// The session's side of the menus: opening a page with the live settings.
#pragma once

#include "menu/menu_kinds.hpp"
#include "viewer/viewer_state.hpp"

namespace orr {

void open_session_menu(ViewerState& s, MenuPage page);

}  // namespace orr
