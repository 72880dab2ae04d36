// The task that runs the front-end and pause menus frame by frame until the
// player's choice closes them with a result for the session.
#pragma once

#include <functional>
#include <optional>

#include <glm/vec2.hpp>
#include <string_view>

#include "core/task.hpp"
#include "input/input_state.hpp"
#include "menu/menu_kinds.hpp"
#include "audio/settings.hpp"
#include "preferences/preferences.hpp"
#include "save/save_file.hpp"

namespace orr {

struct MenuSet;
struct UiAssets;
namespace platform {
class Shell;
}
namespace audio {
struct SoundManager;
}

inline constexpr std::string_view RESERVED_CONTROL_NOTICE = "That control is reserved. Choose another.";
inline constexpr std::string_view SETTINGS_SAVED_NOTICE = "Settings saved";
inline constexpr std::string_view CAMPAIGN_COMPLETE_SAVE_NOTICE =
    "Campaign complete. Load a checkpoint or start a new game.";
inline constexpr std::string_view AUTO_SLOT_SAVE_NOTICE = "Choose a manual slot or the quick save.";
inline constexpr std::string_view NO_USABLE_SAVE_NOTICE = "This slot has no usable save.";
inline constexpr std::string_view NO_USABLE_SAVE_IN_GAME_NOTICE =
    "This slot has no usable save. Choose Save to create one.";
inline constexpr std::string_view MENU_SCREENSHOT_PATH = "private/screenshots/menu-{}.png";

// The live settings and services a run of the menu works with.
struct MenuServices {
    platform::Shell* shell = nullptr;
    Preferences* preferences = nullptr;
    audio::SoundManager* sound = nullptr;
    InputState* input = nullptr;
    // None when saving is off: every slot shows as empty.
    const save::SaveStore* saves = nullptr;
    // Saves the preferences, then the audio settings (Apply); replaceable in tests.
    std::function<Result<void>(const Preferences&)> save_preferences;
    std::function<Result<void>(const audio::AudioSettings&)> save_audio;
};
MenuServices default_menu_services(platform::Shell& shell, Preferences& preferences, audio::SoundManager& sound,
                                   InputState& input, const save::SaveStore* saves);

// The pointer arrow, after the menu screen, while the window has focus.
void draw_menu_pointer(platform::Shell& shell, const UiAssets& assets);

// One frame of the menu: input, action, drawing; a result ends the run.
std::optional<MenuResult> run_menu_frame(MenuSet& menus, MenuServices& services, glm::vec2& last_pointer);

// Opens nothing itself: the caller has opened a page (or none, which shows Main).
Task<MenuResult> run_menu(MenuSet& menus, MenuServices services);

// A pack without menu scripts gets the pause screen alone: it resumes on
// Escape, P or a click and quits on a close request.
Task<MenuResult> run_pause_screen(MenuSet& menus, const Preferences& preferences, InputState& input,
                                  platform::Shell& shell, const UiAssets& assets);
void draw_pause_screen(MenuSet& menus, platform::Shell& shell, const UiAssets& assets);

}  // namespace orr
