// The saved game: everything needed to resume a campaign at the current
// visit, and its JSON mapping (each field through its own record's mapping).
// Records whose owners are not built yet (the NPC roster, the Cheshire guide)
// are kept as JSON values.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "character/stats.hpp"
#include "core/error.hpp"
#include "core/json/glm.hpp"
#include "core/json/mapping.hpp"
#include "core/json/value.hpp"
#include "interaction/snapshot.hpp"
#include "records/interaction_json.hpp"
#include "records/player_json.hpp"
#include "records/presentation_json.hpp"
#include "records/stats_json.hpp"
#include "records/story_json.hpp"
#include "traversal/player_body.hpp"

namespace orr {

struct Level {
    std::string map;
    std::optional<std::string> entry;
    interaction::Snapshot interactions;
    json::Value npcs;
    story::StorySnapshot story;
    json::Value hints;
    float environment_clock = 0.0f;
    float pickup_clock = 0.0f;
    bool operator==(const Level&) const = default;
};

struct Campaign {
    // By visit key, the current visit included.
    std::map<std::string, Level> levels;
    std::set<std::string> completed;
    bool operator==(const Campaign&) const = default;
};

struct View {
    Vec3 position = Vec3(0.0f);
    float yaw = 0.0f;
    float pitch = 0.0f;
    bool third_person = false;
    bool flying = false;
    bool fullbright = false;
    bool spawn_landing = false;
    bool operator==(const View&) const = default;
};

struct Footing {
    Vec3 feet = Vec3(0.0f);
    float yaw = 0.0f;
    bool operator==(const Footing&) const = default;
};

struct Recovery {
    std::optional<Footing> last_ground;
    std::vector<Footing> departures;
    bool operator==(const Recovery&) const = default;
};

struct Preview {
    std::vector<std::uint8_t> jpeg;
    bool operator==(const Preview&) const = default;
};

struct Game {
    std::string current;
    Campaign campaign;
    Stats stats;
    Player player;
    View view;
    Recovery recovery;
    // How the character looks and moves, apart from her body's physics.
    Presentation character;
};

// The seven keys "current", "campaign", "stats", "player", "view", "recovery",
// "character", each through its own record's writer.
json::Value write_game_value(const Game& game);
// Equal JSON values, else "\tRestored {name} differs".
Result<void> compare_restored_level(const Level& saved, const Level& restored, std::string_view name);
Result<Game> game_from_value(const json::Value& value);
json::Value preview_to_value(const Preview& preview);
Result<Preview> preview_from_value(const json::Value& value);

}  // namespace orr

template <>
struct orr::json::Record<orr::Level> {
    static constexpr std::string_view name = "Level";
    static constexpr auto fields = std::tuple{
        required("map", &orr::Level::map),
        optional("entry", &orr::Level::entry),
        required("interactions", &orr::Level::interactions),
        required("npcs", &orr::Level::npcs),
        required("story", &orr::Level::story),
        required("hints", &orr::Level::hints),
        required("environment_clock", &orr::Level::environment_clock),
        required("pickup_clock", &orr::Level::pickup_clock),
    };
};

template <>
struct orr::json::Record<orr::Campaign> {
    static constexpr std::string_view name = "Campaign";
    static constexpr auto fields = std::tuple{
        required("levels", &orr::Campaign::levels),
        required("completed", &orr::Campaign::completed),
    };
};

template <>
struct orr::json::Record<orr::View> {
    static constexpr std::string_view name = "View";
    static constexpr auto fields = std::tuple{
        required("position", &orr::View::position),
        required("yaw", &orr::View::yaw),
        required("pitch", &orr::View::pitch),
        required("third_person", &orr::View::third_person),
        required("flying", &orr::View::flying),
        required("fullbright", &orr::View::fullbright),
        required("spawn_landing", &orr::View::spawn_landing),
    };
};

template <>
struct orr::json::Record<orr::Footing> {
    static constexpr std::string_view name = "Footing";
    static constexpr auto fields = std::tuple{
        required("feet", &orr::Footing::feet),
        required("yaw", &orr::Footing::yaw),
    };
};

template <>
struct orr::json::Record<orr::Recovery> {
    static constexpr std::string_view name = "Recovery";
    static constexpr auto fields = std::tuple{
        optional("last_ground", &orr::Recovery::last_ground),
        required("departures", &orr::Recovery::departures),
    };
};

template <>
struct orr::json::Record<orr::Preview> {
    static constexpr std::string_view name = "Preview";
    static constexpr auto fields = std::tuple{required("jpeg", &orr::Preview::jpeg)};
};

template <>
struct orr::json::Record<orr::Game> {
    static constexpr std::string_view name = "Game";
    static constexpr auto fields = std::tuple{
        required("current", &orr::Game::current),
        required("campaign", &orr::Game::campaign),
        required("stats", &orr::Game::stats),
        required("player", &orr::Game::player),
        required("view", &orr::Game::view),
        required("recovery", &orr::Game::recovery),
        required("character", &orr::Game::character),
    };
};
