// Checks on a saved game before it is written and after it is read: values
// the running game could not produce or could not resume from. Pure: the
// first failure is the whole error, nothing changes.
#pragma once

#include "character/stats.hpp"
#include "core/error.hpp"
#include "records/game_json.hpp"

namespace orr::save {

inline constexpr std::size_t MAX_SAVED_LEVELS = 72;
inline constexpr std::size_t MAX_DROP_VISITS = 72;
inline constexpr std::size_t MAX_SAVED_KEY = 128;
inline constexpr std::size_t MAX_COLLECTED = 10'000;
inline constexpr float MAX_SAVED_PITCH = 1.56f;

Result<void> validate_saved_inventory(const Stats& stats);
// The level under the game's current visit key, or "Saved current level is missing".
Result<const Level*> current_saved_level(const Game& game);
Result<void> validate_saved_campaign(const Game& game);

}  // namespace orr::save
