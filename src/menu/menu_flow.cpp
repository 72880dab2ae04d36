#include "menu/menu_flow.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "audio/settings.hpp"
#include "audio/sound_manager.hpp"
#include "core/float.hpp"
#include "menu/menu_draw.hpp"
#include "menu/menu_pages.hpp"
#include "menu/menu_set.hpp"
#include "menu/menu_support.hpp"
#include "menu/navigation.hpp"
#include "menu/slot_summaries.hpp"
#include "platform/png.hpp"
#include "platform/shell.hpp"
#include "ui/ui_layout.hpp"

namespace orr {

namespace k = platform::keys;

namespace {

constexpr std::string_view RESUME_HINT = "P or click to resume";
// In the order pressed buttons are tested; Start is not bindable.
constexpr std::array<std::string_view, 15> PAD_CAPTURE_LABELS{"A",       "B",       "X",      "Y",      "LB",
                                                              "RB",      "Back",    "L Stick", "R Stick", "D Up",
                                                              "D Down",  "D Left",  "D Right", "LT",     "RT"};

MenuPage current_page(const MenuSet& menus) {
    if (!menus.open()) return {MenuPageKind::Main, 0};
    return {static_cast<MenuPageKind>(menus.page), menus.page_argument};
}

glm::vec2 window_size(platform::Shell& shell) {
    const glm::uvec2 size = shell.screen_size();
    return {static_cast<float>(size.x), static_cast<float>(size.y)};
}

bool pad_pressed(const InputState& input, std::string_view name) {
    return (input.pressed_buttons & pad_button_bit(name)) != 0;
}

void open_page(MenuSet& menus, MenuServices& s, MenuPage page) {
    open_menu_page(menus, page, *s.preferences, s.sound->settings(), s.shell->clock(),
                   s.shell->input().mouse_position());
}

std::optional<MenuResult> go_back(MenuSet& menus, MenuServices& s, MenuPage page) {
    return menu_back(menus, page, *s.preferences, s.sound->settings(), s.shell->clock(),
                     s.shell->input().mouse_position());
}

// The bar a slider row is dragged on, if it has one.
std::optional<MenuRect> slider_bar(const MenuItem& item) {
    if (item.linked) {
        if (item.linked->second.class_name == "Slider") return item.linked->second.rect;
        return std::nullopt;
    }
    return MenuRect{88.0f, item.rect.y + 26.0f, 200.0f, 16.0f};
}

bool slider_row(MenuPageKind page, std::uint64_t row) {
    return (page == MenuPageKind::Audio && row <= 1) || (page == MenuPageKind::Game && (row == 0 || row == 2)) ||
           (page == MenuPageKind::Controls && (row == 38 || row == 40));
}

void set_slider_value(MenuSet& menus, MenuPageKind page, std::uint64_t row, float f) {
    Preferences& p = menus.controls;
    if (page == MenuPageKind::Audio && row == 0) menus.audio.music_volume = f;
    if (page == MenuPageKind::Audio && row == 1) menus.audio.effects_volume = f;
    if (page == MenuPageKind::Game && row == 0) p.sensitivity = 0.2f + 2.8f * f;
    if (page == MenuPageKind::Game && row == 2) p.camera_distance = 80.0f + 140.0f * f;
    if (page == MenuPageKind::Controls && row == 38) p.pad_sensitivity = 0.2f + 2.8f * f;
    if (page == MenuPageKind::Controls && row == 40) p.pad_deadzone = 0.1f + 0.3f * f;
}

void apply_settings(MenuSet& menus, MenuServices& s) {
    const bool window_changes = menus.controls.resolution != s.preferences->resolution ||
                                menus.controls.fullscreen != s.preferences->fullscreen;
    // Preferences first, then the audio settings: a failed second save leaves
    // the first file written while the live settings stay as they were.
    Result<void> saved = s.save_preferences(menus.controls);
    if (saved) saved = s.save_audio(menus.audio);
    if (!saved) {
        menus.notice = fmt::format("Could not save settings: {}", saved.error().full());
        return;
    }
    *s.preferences = menus.controls;
    s.sound->music_volume = menus.audio.music_volume;
    s.sound->effects_volume = menus.audio.effects_volume;
    s.sound->muted = menus.audio.muted;
    if (window_changes) apply_window_preferences(*s.preferences, *s.shell);
    open_page(menus, s, {MenuPageKind::Settings, 0});
    menus.notice = std::string(SETTINGS_SAVED_NOTICE);
}

void reset_bindings(MenuSet& menus) {
    const Preferences defaults = default_control_settings();
    if (menus.pad_view) {
        menus.controls.pad_bindings = defaults.pad_bindings;
        menus.controls.pad_sensitivity = defaults.pad_sensitivity;
        menus.controls.pad_deadzone = defaults.pad_deadzone;
        menus.controls.invert_pad = false;
    } else {
        menus.controls.bindings = defaults.bindings;
    }
}

std::optional<MenuResult> save_action(MenuSet& menus, MenuServices& s) {
    if (menus.no_game) {
        menus.notice = std::string(CAMPAIGN_COMPLETE_SAVE_NOTICE);
        return std::nullopt;
    }
    if (menus.selected_slot == AUTO_DISPLAY_SLOT) {
        menus.notice = std::string(AUTO_SLOT_SAVE_NOTICE);
        return std::nullopt;
    }
    const auto slot = static_cast<std::uint8_t>(DISPLAY_SLOTS[menus.selected_slot % DISPLAY_SLOT_COUNT]);
    if (s.saves && save_slot_exists(s.saves->folder, static_cast<save::SaveSlot>(slot))) {
        open_page(menus, s, {MenuPageKind::ConfirmSave, slot});
        return std::nullopt;
    }
    open_page(menus, s, {MenuPageKind::LoadSave, 0});
    return MenuResult{MenuCloseResult::Save, slot};
}

std::optional<MenuResult> load_action(MenuSet& menus, MenuServices& s) {
    const std::size_t display = menus.selected_slot % DISPLAY_SLOT_COUNT;
    if (!menus.slots[display].read) {
        menus.notice = std::string(menus.front_end ? NO_USABLE_SAVE_NOTICE : NO_USABLE_SAVE_IN_GAME_NOTICE);
        return std::nullopt;
    }
    const auto slot = static_cast<std::uint8_t>(DISPLAY_SLOTS[display]);
    if (menus.front_end) {
        open_page(menus, s, {MenuPageKind::LoadSave, 0});
        return MenuResult{MenuCloseResult::Load, slot};
    }
    open_page(menus, s, {MenuPageKind::ConfirmLoad, slot});
    return std::nullopt;
}

void select_slot(MenuSet& menus, MenuServices& s, std::size_t slot) {
    menus.selected_slot = slot % DISPLAY_SLOT_COUNT;
    SaveSlide& slide = menus.save_screen.slide;
    const double now = s.shell->clock();
    if (slide.opening || now - slide.changed_at >= 0.35) slide.shown_before = slide.shown_now;
    slide.shown_now = menus.selected_slot;
    slide.changed_at = now;
    slide.opening = false;
    play_menu_sound(menus.save_screen, *s.sound, 0);
    menus.notice.clear();
}

// Performs one action; a result ends the run.
std::optional<MenuResult> perform(MenuSet& menus, MenuServices& s, MenuPage page, const MenuAction& action,
                                  bool clicked, std::span<const MenuItem> items, glm::vec2 pointer) {
    const bool save_pages = page.kind == MenuPageKind::LoadSave || page.kind == MenuPageKind::ConfirmLoad ||
                            page.kind == MenuPageKind::ConfirmSave;
    if (save_pages && action.kind != MenuActionKind::SelectSlot) play_menu_sound(menus.save_screen, *s.sound, 2);
    switch (action.kind) {
        case MenuActionKind::OpenPage:
            open_page(menus, s, {static_cast<MenuPageKind>(action.a), action.b});
            return std::nullopt;
        case MenuActionKind::Back:
        case MenuActionKind::Restore: return go_back(menus, s, page);
        case MenuActionKind::Close: {
            const MenuResult result{static_cast<MenuCloseResult>(action.a), action.b};
            if (action.a == 2) return result;
            if (action.a == 3 || action.a == 4) {
                open_page(menus, s, {MenuPageKind::LoadSave, 0});
                return result;
            }
            close_menu(menus);
            return result;
        }
        case MenuActionKind::Setting: {
            const std::uint64_t row = action.index;
            if (clicked && slider_row(page.kind, row)) {
                for (const MenuItem& item : items) {
                    if (item.action == action) {
                        if (const auto bar = slider_bar(item); bar && menu_rect_holds(*bar, pointer)) return std::nullopt;
                        break;
                    }
                }
            }
            float step = 1.0f;
            if (clicked && page.kind == MenuPageKind::Video && row == 0) {
                for (const MenuItem& item : items) {
                    if (item.action != action) continue;
                    const MenuRect control = item.linked ? item.linked->second.rect : item.rect;
                    if (pointer.x < control.x + control.w / 2.0f) step = -1.0f;
                    break;
                }
            }
            adjust_setting(menus, page.kind, row, step);
            return std::nullopt;
        }
        case MenuActionKind::Apply: apply_settings(menus, s); return std::nullopt;
        case MenuActionKind::ResetBindings: reset_bindings(menus); return std::nullopt;
        case MenuActionKind::CreditsStep: {
            const CreditsMetrics metrics = credits_line_metrics(menus);
            const auto v = static_cast<std::int64_t>(metrics.visible);
            const auto lines = static_cast<std::int64_t>(menus.credits.size());
            const std::int64_t moved =
                static_cast<std::int64_t>(menus.credits_offset) + action.step * std::max<std::int64_t>(v - 1, 1);
            menus.credits_offset = static_cast<std::size_t>(std::clamp<std::int64_t>(moved, 0, std::max<std::int64_t>(lines - v, 0)));
            return std::nullopt;
        }
        case MenuActionKind::BindingPageStep: {
            const auto pages = static_cast<std::int64_t>(binding_page_count(menus.pad_view));
            const std::int64_t next = (static_cast<std::int64_t>(menus.binding_page) + action.step) % pages;
            menus.binding_page = static_cast<std::size_t>(next < 0 ? next + pages : next);
            menus.focus = 0;
            return std::nullopt;
        }
        case MenuActionKind::None:
            menus.pad_view = !menus.pad_view;
            menus.binding_page = 0;
            menus.focus = 0;
            return std::nullopt;
        case MenuActionKind::SelectSlot: select_slot(menus, s, static_cast<std::size_t>(action.index)); return std::nullopt;
        case MenuActionKind::Save: return save_action(menus, s);
        case MenuActionKind::Load: return load_action(menus, s);
    }
    return std::nullopt;
}

// The binding capture takes the frame's input alone.
void capture_binding(MenuSet& menus, MenuServices& s) {
    const platform::InputState& keys = s.shell->input();
    InputState& input = *s.input;
    if (keys.key_pressed(k::ESCAPE) || (input.pressed_buttons & PAD_START_BIT) != 0) {
        menus.binding_capture.reset();
        menus.notice.clear();
        return;
    }
    std::optional<std::string> label;
    if (menus.pad_view) {
        if (keys.key_pressed(k::DELETE)) {
            label = std::string(UNBOUND);
        } else {
            for (std::string_view name : PAD_CAPTURE_LABELS) {
                if (pad_pressed(input, name)) {
                    label = std::string(name);
                    break;
                }
            }
        }
    } else {
        label = capture_binding_input(keys);
    }
    if (!label) return;
    if (set_binding(menus.controls, *menus.binding_capture, *label, menus.pad_view)) {
        menus.binding_capture.reset();
        menus.notice.clear();
        suppress_held_inputs(input, keys);
    } else {
        menus.notice = std::string(RESERVED_CONTROL_NOTICE);
    }
}

void update_menu_sounds(MenuSet& menus, MenuServices& s, bool focused) {
    std::vector<audio::Voice>& playing = menus.save_screen.playing;
    std::erase_if(playing, [](const audio::Voice& voice) { return voice.empty(); });
    const float volume = s.sound->muted ? 0.0f : s.sound->effects_volume;
    for (audio::Voice& voice : playing) {
        voice.set_volume(volume);
        voice.set_paused(!focused);
    }
}

}  // namespace

MenuServices default_menu_services(platform::Shell& shell, Preferences& preferences, audio::SoundManager& sound,
                                   InputState& input, const save::SaveStore* saves) {
    MenuServices services{&shell, &preferences, &sound, &input, saves, {}, {}};
    services.save_preferences = [](const Preferences& p) { return orr::save_preferences(p); };
    services.save_audio = [](const audio::AudioSettings& a) { return audio::save_audio_settings(a); };
    return services;
}

void draw_menu_pointer(platform::Shell& shell, const UiAssets& assets) {
    if (!shell.focused() || !assets.mouse_arrow.valid()) return;
    const glm::vec2 window = window_size(shell);
    const float k = std::clamp(window.y / 600.0f, 0.75f, 2.0f);
    const float w = 24.0f * k;
    const float ratio = static_cast<float>(assets.mouse_arrow.height()) / static_cast<float>(assets.mouse_arrow.width());
    const glm::vec2 at = shell.input().mouse_position();
    platform::QuadDraw quad;
    quad.texture = &assets.mouse_arrow;
    quad.dest = {at.x, at.y, w, w * ratio};
    quad.tint = {1.0f, 1.0f, 1.0f, 1.0f};
    shell.gpu().draw_quad(quad);
}

std::optional<MenuResult> run_menu_frame(MenuSet& menus, MenuServices& s, glm::vec2& last_pointer) {
    platform::Shell& shell = *s.shell;
    InputState& input = *s.input;
    const MenuPage page = current_page(menus);
    const bool focused = shell.focused();
    update_input_devices(input, *s.preferences, shell, focused);
    menus.pad_navigation = input.pad_active;
    update_menu_sounds(menus, s, focused);
    std::vector<MenuItem> items = build_menu_page(menus, page);
    if (!items.empty()) menus.focus = std::min(menus.focus, items.size() - 1);
    const glm::vec2 window = window_size(shell);
    const TextTransform screen = menu_screen_transform(window);
    const glm::vec2 mouse = shell.input().mouse_position();
    const glm::vec2 pointer = to_menu_point(screen, mouse);
    const std::optional<std::size_t> hovered = hovered_item(items, pointer);
    const platform::InputState& keys = shell.input();
    std::optional<MenuResult> result;

    if (focused && menus.binding_capture) {
        capture_binding(menus, s);
    } else if (focused && !items.empty()) {
        const std::size_t focus_before = menus.focus;
        std::optional<MenuAction> action;
        bool clicked = false;
        if (menus.pad_navigation) menus.mouse_mode = false;
        if (mouse != last_pointer) {
            menus.mouse_mode = true;
            if (hovered) menus.focus = *hovered;
        }
        if (keys.mouse_down(platform::MouseButton::Left)) {
            menus.mouse_mode = true;
            if (hovered && items[*hovered].action.kind == MenuActionKind::Setting &&
                slider_row(page.kind, items[*hovered].action.index)) {
                if (const auto bar = slider_bar(items[*hovered]); bar && menu_rect_holds(*bar, pointer)) {
                    const float kw = slider_indicator_size(menus, *bar).x;
                    const float f = std::clamp(((pointer.x - bar->x) - 0.5f * kw) / std::max(bar->w - kw, 1.0f), 0.0f, 1.0f);
                    set_slider_value(menus, page.kind, items[*hovered].action.index, f);
                }
            }
        }
        const std::size_t n = items.size();
        if (keys.key_pressed(k::DOWN) || (input.nav_fired & NAV_DOWN) != 0) {
            menus.mouse_mode = false;
            menus.focus = (menus.focus + 1) % n;
        }
        if (keys.key_pressed(k::UP) || (input.nav_fired & NAV_UP) != 0) menus.focus = (menus.focus + n - 1) % n;
        if (page.kind == MenuPageKind::Main && keys.key_pressed(k::TAB)) {
            action = MenuAction::close(2);
        } else if (page.kind == MenuPageKind::Main && keys.key_pressed('C')) {
            action = MenuAction::close(1);
        } else if (keys.key_pressed(k::ESCAPE) || pad_pressed(input, "B") || (input.pressed_buttons & PAD_START_BIT) != 0) {
            action = MenuAction::plain(MenuActionKind::Back);
        } else if (page.kind == MenuPageKind::Quit && keys.key_pressed('Y')) {
            action = MenuAction::close(6);
        } else if (page.kind == MenuPageKind::Quit && keys.key_pressed('N')) {
            action = MenuAction::plain(MenuActionKind::Back);
        } else if (page.kind == MenuPageKind::Settings && keys.key_pressed('1')) {
            action = MenuAction::open_page(MenuPageKind::Video);
        } else if (page.kind == MenuPageKind::Settings && keys.key_pressed('2')) {
            action = MenuAction::open_page(MenuPageKind::Audio);
        } else if (page.kind == MenuPageKind::Settings && keys.key_pressed('3')) {
            action = MenuAction::open_page(MenuPageKind::Controls);
        } else if (page.kind == MenuPageKind::Settings && keys.key_pressed('4')) {
            action = MenuAction::open_page(MenuPageKind::Game);
        } else if (keys.mouse_pressed(platform::MouseButton::Left)) {
            if (hovered) {
                action = items[*hovered].action;
                clicked = true;
            }
        } else if (keys.key_pressed(k::ENTER) || pad_pressed(input, "A")) {
            action = items[menus.focus].action;
        } else if (page.kind == MenuPageKind::Controls) {
            if (pad_pressed(input, "LB") || keys.key_pressed(k::PAGE_UP) || keys.wheel().y > 0.0f) {
                action = MenuAction::stepping(MenuActionKind::BindingPageStep, -1);
            } else if (pad_pressed(input, "RB") || keys.key_pressed(k::PAGE_DOWN) || keys.wheel().y < 0.0f) {
                action = MenuAction::stepping(MenuActionKind::BindingPageStep, 1);
            }
        }
        const bool left = keys.key_pressed(k::LEFT) || (input.nav_fired & NAV_LEFT) != 0;
        const bool right = keys.key_pressed(k::RIGHT) || (input.nav_fired & NAV_RIGHT) != 0;
        if (left || right) {
            menus.mouse_mode = false;
            const MenuItem& focused_item = items[menus.focus];
            if (focused_item.action.kind == MenuActionKind::Setting)
                adjust_setting(menus, page.kind, focused_item.action.index, left ? -1.0f : 1.0f);
        }
        if (page.kind == MenuPageKind::LoadSave && menus.focus != focus_before)
            play_menu_sound(menus.save_screen, *s.sound, 1);
        if (action) result = perform(menus, s, page, *action, clicked, items, pointer);
    }

    last_pointer = mouse;
    if (!result && shell.quit_requested()) {
        close_menu(menus);
        result = MenuResult{MenuCloseResult::Quit, 0};
    }
    if (result) return result;
    const MenuPage shown = current_page(menus);
    items = build_menu_page(menus, shown);
    if (!items.empty()) menus.focus = std::min(menus.focus, items.size() - 1);
    draw_menu_screen(shell.gpu(), menus, shown, items, {window, mouse, shell.clock()});
    if (menus.ui) draw_menu_pointer(shell, *menus.ui);
    if (focused && keys.key_pressed(k::F12)) {
        const auto millis = saturating_cast<std::uint64_t>(shell.clock() * 1000.0);
        Result<platform::Image> frame = shell.gpu().read_screen();
        Result<void> written = frame ? platform::write_png_file(*frame, fmt::format(fmt::runtime(MENU_SCREENSHOT_PATH), millis))
                                     : Result<void>(frame.error());
        if (!written) menus.notice = fmt::format("Capture failed: {}", written.error().full());
    }
    return std::nullopt;
}

Task<MenuResult> run_menu(MenuSet& menus, MenuServices services) {
    platform::Shell& shell = *services.shell;
    refresh_save_slots(menus, shell.gpu(), services.saves);
    shell.set_cursor_visible(false);
    glm::vec2 last_pointer = shell.input().mouse_position();
    for (;;) {
        if (std::optional<MenuResult> result = run_menu_frame(menus, services, last_pointer)) {
            suppress_held_inputs(*services.input, shell.input());
            shell.set_cursor_visible(true);
            co_return *result;
        }
        co_await next_frame();
    }
}

void draw_pause_screen(MenuSet& menus, platform::Shell& shell, const UiAssets& assets) {
    platform::Gpu& gpu = shell.gpu();
    gpu.clear({0.0f, 0.0f, 0.0f, 1.0f});
    if (menus.open()) draw_pause_header(gpu, window_size(shell), assets, RESUME_HINT);
}

Task<MenuResult> run_pause_screen(MenuSet& menus, const Preferences& preferences, InputState& input,
                                  platform::Shell& shell, const UiAssets& assets) {
    for (;;) {
        update_input_devices(input, preferences, shell, shell.focused());
        if (shell.quit_requested()) {
            close_menu(menus);
            co_return MenuResult{MenuCloseResult::Quit, 0};
        }
        const platform::InputState& state = shell.input();
        auto pressed = [&](platform::KeyCode key) {
            return key_action(input, preferences, state, key, ActionMode::Pressed);
        };
        const bool resume = pressed(k::ESCAPE) || pressed('P') ||
                            action_pressed(input, preferences, state, "Mouse 1", ActionMode::Pressed) ||
                            (input.pressed_buttons & (PAD_START_BIT | pad_button_bit("B"))) != 0;
        if (resume) {
            close_menu(menus);
            co_return MenuResult{MenuCloseResult::Resume, 0};
        }
        draw_pause_screen(menus, shell, assets);
        co_await next_frame();
    }
}

}  // namespace orr
