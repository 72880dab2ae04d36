#include "menu/navigation.hpp"

#include <algorithm>

#include "menu/menu_set.hpp"

namespace orr {

void open_menu_page(MenuSet& menus, MenuPage page, const Preferences& preferences,
                    const audio::AudioSettings& audio, double now, glm::vec2 pointer) {
    menus.page = static_cast<std::uint8_t>(page.kind);
    menus.page_argument = page.argument;
    menus.focus = 0;
    menus.binding_capture.reset();
    menus.controls = preferences;
    menus.audio = audio;
    menus.pointer = pointer;
    menus.mouse_mode = false;
    menus.notice.clear();
    if (page.kind == MenuPageKind::LoadSave) {
        menus.focus = menus.selected_slot;
        SaveSlide& slide = menus.save_screen.slide;
        slide.shown_before = menus.selected_slot;
        slide.shown_now = menus.selected_slot;
        slide.changed_at = now;
        slide.opening = true;
    }
}

std::optional<MenuPageKind> parent_page(MenuPageKind kind, bool without_game) {
    switch (kind) {
        case MenuPageKind::Main: return std::nullopt;
        case MenuPageKind::Video:
        case MenuPageKind::Audio:
        case MenuPageKind::Game:
        case MenuPageKind::Controls: return MenuPageKind::Settings;
        case MenuPageKind::ConfirmNew: return MenuPageKind::NewGame;
        case MenuPageKind::ConfirmLoad:
        case MenuPageKind::ConfirmSave: return MenuPageKind::LoadSave;
        case MenuPageKind::Credits: return without_game ? MenuPageKind::Main : MenuPageKind::Quit;
        default: return MenuPageKind::Main;
    }
}

std::optional<MenuResult> menu_back(MenuSet& menus, MenuPage page, const Preferences& preferences,
                                    const audio::AudioSettings& audio, double now, glm::vec2 pointer) {
    const std::optional<MenuPageKind> parent = parent_page(page.kind, menus.without_game());
    if (!parent) {
        if (menus.without_game()) return std::nullopt;
        close_menu(menus);
        return MenuResult{MenuCloseResult::Resume, 0};
    }
    open_menu_page(menus, MenuPage{*parent, 0}, preferences, audio, now, pointer);
    return std::nullopt;
}

void close_menu(MenuSet& menus) {
    menus.page = NO_MENU_PAGE;
    stop_menu_sounds(menus.save_screen);
}

void adjust_setting(MenuSet& menus, MenuPageKind page, std::uint64_t row, float step) {
    Preferences& p = menus.controls;
    switch (page) {
        case MenuPageKind::Video:
            if (row == 0) p.resolution = (p.resolution + (step < 0.0f ? 7 : 1)) % 8;
            if (row == 1) p.fullscreen = !p.fullscreen;
            break;
        case MenuPageKind::Audio:
            if (row == 0) menus.audio.music_volume = std::clamp(menus.audio.music_volume + 0.05f * step, 0.0f, 1.0f);
            if (row == 1)
                menus.audio.effects_volume = std::clamp(menus.audio.effects_volume + 0.05f * step, 0.0f, 1.0f);
            if (row == 2) menus.audio.muted = !menus.audio.muted;
            break;
        case MenuPageKind::Game:
            if (row == 0) p.sensitivity = std::clamp(p.sensitivity + 0.1f * step, 0.2f, 3.0f);
            if (row == 1) p.invert_mouse = !p.invert_mouse;
            if (row == 2) p.camera_distance = std::clamp(p.camera_distance + 10.0f * step, 80.0f, 220.0f);
            if (row == 3) p.always_run = !p.always_run;
            if (row == 4) p.subtitles = !p.subtitles;
            break;
        case MenuPageKind::Controls:
            if (row < BINDING_COUNT) {
                menus.binding_capture = static_cast<std::size_t>(row);
            } else if (row == 38) {
                p.pad_sensitivity = std::clamp(p.pad_sensitivity + 0.1f * step, 0.2f, 3.0f);
            } else if (row == 39) {
                p.invert_pad = !p.invert_pad;
            } else {
                p.pad_deadzone = std::clamp(p.pad_deadzone + 0.02f * step, 0.1f, 0.4f);
            }
            break;
        default: break;
    }
}

}  // namespace orr
