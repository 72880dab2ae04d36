#include "records/game_json.hpp"

#include <fmt/format.h>

namespace orr {

json::Value write_game_value(const Game& game) { return json::to_value(game); }

Result<void> compare_restored_level(const Level& saved, const Level& restored, std::string_view name) {
    if (json::to_value(saved) == json::to_value(restored)) return ok();
    return Error(fmt::format("\tRestored {} differs", name));
}

Result<Game> game_from_value(const json::Value& value) { return json::read_value<Game>(value); }

json::Value preview_to_value(const Preview& preview) { return json::to_value(preview); }

Result<Preview> preview_from_value(const json::Value& value) { return json::read_value<Preview>(value); }

}  // namespace orr
