#include "records/game_json.hpp"

namespace orr {

json::Value game_to_value(const Game& game) { return json::to_value(game); }

Result<Game> game_from_value(const json::Value& value) { return json::read_value<Game>(value); }

json::Value preview_to_value(const Preview& preview) { return json::to_value(preview); }

Result<Preview> preview_from_value(const json::Value& value) { return json::read_value<Preview>(value); }

}  // namespace orr
