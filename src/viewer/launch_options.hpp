// The launch options: one record filled by the start-up scan of the command
// line and then moved into the chosen mode. The session reads it, so it lives
// here; the scan lives with the start-up.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "character/difficulty.hpp"
#include "core/error.hpp"
#include "core/math.hpp"
#include "level/level_registry.hpp"

namespace orr {

inline constexpr std::string_view DEFAULT_MODE = "view";
inline constexpr std::string_view DEFAULT_MAP = "skool1";
inline constexpr std::string_view DEFAULT_SAVES_DIR = "private/saves";

enum class LoadSlot : std::uint8_t { Quick = 0, Auto = 1, Slot1 = 2, Slot2 = 3, Slot3 = 4, Slot4 = 5 };

enum class CoopRole : std::uint8_t { Host, Guest };
// The first player who dies or arrives in the co-op death and scene checks.
enum class CoopPlayer : std::uint8_t { None, Blue, Red };

struct CoopLaunch {
    std::string invite_file;
    CoopRole role = CoopRole::Host;
    bool internet = true;
    bool drive = false;
    bool travel_check = false;
    bool resume = false;
    bool checkpoint_check = false;
    CoopPlayer first_victim = CoopPlayer::None;
    CoopPlayer first_arrival = CoopPlayer::None;
    std::uint16_t delay_ms = 0;
    std::uint16_t jitter_ms = 0;
    std::optional<std::string> route_driver;
};

// The data folder named by the data-path file rather than by `--data`.
struct DataFolderSource {
    std::string file;
    // The file is there but could not be used as the folder's name.
    std::optional<Error> unusable;
};

struct LaunchOptions {
    std::string mode{DEFAULT_MODE};
    const CheckCommand* level_check = nullptr;
    std::string map{DEFAULT_MAP};
    bool map_given = false;
    std::optional<std::string> entry;
    std::string data_dir;
    bool data_given = false;
    std::optional<DataFolderSource> data_source;
    std::string saves_dir{DEFAULT_SAVES_DIR};
    bool saves_given = false;
    std::optional<LoadSlot> load;
    bool new_game = false;
    bool fly = false;
    bool no_audio = false;
    bool hud_preview = false;
    bool weapon_preview = false;
    bool npc_preview = false;
    bool combat_preview = false;
    bool larva_preview = false;
    bool shelf_preview = false;
    Difficulty difficulty = Difficulty::Normal;
    std::optional<std::uint64_t> frames;
    std::optional<std::string> capture;
    std::optional<std::string> audio_capture;
    std::optional<Vec3> start_at;
    std::optional<std::string> story_preview;
    std::optional<std::string> movie;
    std::optional<std::string> registry_record;
    std::optional<std::string> registry_baseline;
    std::optional<std::string> campaign_from;
    std::optional<std::string> campaign_to;
    std::optional<std::string> campaign_expect;
    std::optional<std::string> campaign_log;
    bool campaign_skip_cinematics = false;
    bool campaign_strict = false;
    bool campaign_allow_retry = false;
    std::optional<CoopLaunch> coop;
};

}  // namespace orr
