// A small valid saved game and a scratch save folder for the save tests.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "character/vitals.hpp"
#include "core/json/value.hpp"
#include "save/save_file.hpp"

namespace orr::save::testing {

inline json::Value object_of(std::initializer_list<std::pair<const char*, json::Value>> members) {
    json::Object o;
    for (const auto& [k, v] : members) o.insert(k, v);
    return json::Value(std::move(o));
}

inline Level minimal_level(std::string map, std::optional<std::string> entry = std::nullopt) {
    Level level;
    level.map = std::move(map);
    level.entry = std::move(entry);
    level.interactions.traversal_version = 1;
    level.interactions.shared = event::Snapshot{};
    level.npcs = json::Value(json::Object{});
    level.hints = json::Value(json::Object{});
    return level;
}

inline Game minimal_game(std::string map = "testmap") {
    Game game;
    game.current = map + "$first";
    game.campaign.levels.emplace(game.current, minimal_level(map));
    game.stats = default_stats();
    game.player = fresh_player_body(Vec3(1.0f, 2.0f, 3.0f));
    game.view.position = Vec3(1.0f, 2.0f, 51.0f);
    return game;
}

// A fresh folder under the system's temporary folder, removed at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orr-save-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline SaveStore store_in(const std::filesystem::path& folder) {
    return SaveStore{folder, std::string(64, '0'), {}};
}

}  // namespace orr::save::testing
