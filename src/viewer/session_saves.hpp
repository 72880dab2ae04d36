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
inline constexpr std::string_view CHECKPOINT_SAVED_NOTICE = "Checkpoint saved";
inline constexpr std::string_view SCENE_PLAYING_NOTICE = "A scene is playing / hold Enter to skip";
inline constexpr std::string_view RIDE_IN_PROGRESS_NOTICE = "The ride is in progress / recovery is available after landing";
inline constexpr std::string_view ENTRANCE_OBSTRUCTED_NOTICE = "Entrance is obstructed / choose another level with Tab";
inline constexpr std::string_view RESTORED_TO_FOOTING_NOTICE = "Restored to footing before the fall";
inline constexpr std::string_view RESTORED_AT_ENTRANCE_NOTICE = "Restored at the level entrance";
inline constexpr std::string_view SCENE_SKIPPED_NOTICE = "Scene skipped";
// Holding the retry key this long skips the running scene; a frame adds at most 0.1 s.
inline constexpr float SCENE_SKIP_HOLD = 0.65f;
inline constexpr float SCENE_SKIP_STEP = 0.1f;

// The save folder and the pack's identities.
Result<save::SaveStore> open_save_store(const ViewerState& s);

// The running game as a saved game; changes nothing.
Game capture_game(const ViewerState& s);

// Keeps the game for the death retry, unless its player is dead.
void store_retry_checkpoint(ViewerState& s, Game game);
Result<Game> take_retry_checkpoint(const ViewerState& s, std::string_view visit_key);

// Captures and saves to the slot, with the preview picture when one is
// given; on success the retry checkpoint follows.
Result<void> save_session_game(ViewerState& s, save::SaveSlot slot,
                               const std::optional<std::vector<std::uint8_t>>& preview = std::nullopt);

// Takes a saved character over into the live one; a refused record leaves
// the live character as it was.
Result<void> apply_saved_character(PlayerModel& model, const Presentation& character);

// The map's story with a saved level's story record taken over; the record's
// refusal is the error.
Result<story::StoryRuntime> saved_story(ViewerState& s, const Level& level);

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
// The frame's scene skip, then its retry and recovery requests: after death
// the retry (true: the frame ends there), while alive the recovery to safe
// footing (R) or to the entrance (Home, the console's restart). A staged
// preview has no retry: its requests recover. An error ends the session.
Result<bool> run_retry_and_recovery(ViewerState& s);
// Holding the retry key for 0.65 s skips the running scene; a key held since
// before the scene (or since skipping was not allowed) never does.
Result<void> run_scene_skip(ViewerState& s);
// Puts the player back on the newest safe footing, or at the entrance when
// `from_entrance` or no footing holds; refused while a scene holds her.
void run_recovery(ViewerState& s, bool from_entrance);
// After each walking frame: her safe footings for a later recovery.
void update_session_recovery_trail(ViewerState& s);
// A level controller's checkpoint: saved to the finale checkpoint store and
// the automatic slot, then the retry checkpoint; a failure retries next frame.
void run_checkpoint_saves(ViewerState& s);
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
