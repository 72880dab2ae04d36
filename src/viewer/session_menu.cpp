#include "viewer/session_menu.hpp"

#include "menu/navigation.hpp"
#include "platform/shell.hpp"

namespace orr {

void open_session_menu(ViewerState& s, MenuPage page) {
    platform::Shell& shell = *s.shell;
    open_menu_page(s.menus, page, s.preferences, s.sound.settings(), shell.clock(), shell.input().mouse_position());
}

}  // namespace orr
