// Saving and loading in the session: the game captured from the running
// state, the quick save and quick load keys, the automatic saves, the death
// retry from the retry checkpoint, and the restore of a loaded game.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/error.hpp"
#include "records/game_json.hpp"
#include "save/save_file.hpp"
#include "viewer/viewer_state.hpp"

namespace orr {

inline constexpr std::string_view GAME_RESTORED_NOTICE = "Game restored / P or click to resume";
inline constexpr std::string_view PREVIOUS_SAVE_RESTORED_NOTICE = "Previous save restored / P or click to resume";
inline constexpr std::string_view QUICK_SAVED_NOTICE = "Game saved / F9 to load";
inline constexpr std::string_view PROGRESS_SAVED_NOTICE = "Progress saved";
inline constexpr std::string_view RETRY_BEFORE_SAVING_NOTICE = "Retry or load a game before saving";
inline constexpr std::string_view SAVING_UNAVAILABLE_NOTICE = "Saving is unavailable in a staged preview";
inline constexpr std::string_view SAVE_LOAD_UNAVAILABLE_NOTICE = "Save/load is unavailable in a staged preview";
inline constexpr std::string_view CHECKPOINT_RESTORED_NOTICE = "Checkpoint restored";
inline constexpr std::string_view UNREADABLE_SAVE_NOTICE = "A saved game could not be read. F9 retries quick load.";

// The save folder and the pack's identities.
Result<save::SaveStore> open_save_store(const ViewerState& s);

// The running game as a saved game; changes nothing.
Game capture_game(const ViewerState& s);

// Keeps the game for the death retry, unless its player is dead.
void store_retry_checkpoint(ViewerState& s, Game game);
Result<Game> take_retry_checkpoint(const ViewerState& s, std::string_view visit_key);

// Captures and saves to the slot; on success the retry checkpoint follows.
Result<void> save_session_game(ViewerState& s, save::SaveSlot slot);

// Replaces the running level and records with a loaded game. A build failure
// leaves the running game as it was; `ends_session` marks the failures that
// end the session instead (a missing current level, a map not in the list).
Result<void> restore_game(ViewerState& s, const Game& game, bool& ends_session);

// The start-up's --load: the restored game starts paused with its notice.
Result<void> load_at_start(ViewerState& s, save::SaveSlot slot);
// The start-up's probe on a fresh start: a notice when only unreadable saves exist.
void probe_saves_at_start(ViewerState& s);

// Frame steps. The quick load and the death retry end the frame when they
// run (true); their fatal failures end the session.
void read_save_keys(ViewerState& s);
Result<bool> run_quick_load(ViewerState& s);
Result<bool> run_death_retry(ViewerState& s);
void run_end_of_frame_saves(ViewerState& s);
// A visit change through an exit: the departing level is stored in the
// campaign, the arrival level built (from the state it was left in when the
// player was there before), the player placed at the entrance, the retry
// checkpoint taken, an automatic save asked for (not with a frame limit).
// On error nothing has changed.
Result<void> change_visit(ViewerState& s, const std::string& map, const std::optional<std::string>& entrance);

// The end-of-session save to the automatic slot.
void save_at_session_end(ViewerState& s);

}  // namespace orr
