// The session's side of the menus: the front end before any level exists,
// the pause menu's results, the chapter chooser and the save preview.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "core/task.hpp"
#include "menu/menu_flow.hpp"
#include "menu/menu_kinds.hpp"
#include "viewer/frame.hpp"
#include "viewer/viewer_state.hpp"

namespace orr {

inline constexpr std::string_view GAME_SAVED_IN = "Game saved in {}";
inline constexpr std::string_view NEW_GAME_UNAVAILABLE = "New Game is unavailable in a staged preview";
inline constexpr std::string_view LOADING_UNAVAILABLE = "Loading is unavailable in a staged preview";
inline constexpr std::string_view RETRY_BEFORE_SAVING = "Retry or load a game before saving";

void open_session_menu(ViewerState& s, MenuPage page);
MenuServices session_menu_services(ViewerState& s);

// Started without a map, a new game, a game to load or a frame limit, on a
// pack with menus: the front end chooses how the game starts.
bool front_end_requested(const LaunchOptions& options);
bool front_end_wanted(const ViewerState& s);
enum class FrontEndOutcome { Start, Quit };
// Leaves the launch options as the choice asks (map, entrance, difficulty,
// new game, or the slot to load).
Task<FrontEndOutcome> run_front_end(ViewerState& s);

// One run of the pause menu and the session's answer to its result.
Task<MenuOutcome> run_session_menu(ViewerState& s);

// The preview of a save from the last captured frame; a failure is reported
// on standard error and the save goes on without one.
std::optional<std::vector<std::uint8_t>> session_save_preview(ViewerState& s);

}  // namespace orr
