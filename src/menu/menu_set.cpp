#include "menu/menu_set.hpp"

#include "platform/shell.hpp"
#include "ui/ui_layout.hpp"

namespace orr {

namespace {
constexpr std::string_view RESUME_HINT = "P or click to resume";
}

void open_menu_page(MenuSet& menus, std::uint8_t page, const Preferences&) { menus.open_page = page; }

void close_menu(MenuSet& menus) { menus.open_page.reset(); }

void update_menu_screen(MenuSet& menus, platform::Shell& shell, const UiAssets& assets) {
    platform::Gpu& gpu = shell.gpu();
    gpu.clear({0.0f, 0.0f, 0.0f, 1.0f});
    if (menus.open_page) {
        const glm::uvec2 size = shell.screen_size();
        draw_pause_header(gpu, {static_cast<float>(size.x), static_cast<float>(size.y)}, assets, RESUME_HINT);
    }
}

Task<MenuAction> run_menu(MenuSet& menus, const Preferences& preferences, InputState& input, platform::Shell& shell,
                          const UiAssets& assets) {
    for (;;) {
        update_input_devices(input, preferences, shell, shell.focused());
        if (shell.quit_requested()) {
            close_menu(menus);
            co_return MenuAction{MenuActionKind::Quit, 0};
        }
        const platform::InputState& state = shell.input();
        auto pressed = [&](platform::KeyCode key) {
            return key_action(input, preferences, state, key, ActionMode::Pressed);
        };
        const bool resume = pressed(platform::keys::ESCAPE) || pressed('P') ||
                            action_pressed(input, preferences, state, "Mouse 1", ActionMode::Pressed) ||
                            (input.pressed_buttons & (PAD_START_BIT | pad_button_bit("B"))) != 0;
        if (resume) {
            close_menu(menus);
            co_return MenuAction{MenuActionKind::Resume, 0};
        }
        update_menu_screen(menus, shell, assets);
        co_await next_frame();
    }
}

}  // namespace orr
