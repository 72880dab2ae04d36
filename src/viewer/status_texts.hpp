// Texts the session builds from the game state: the talk
// prompt, the refusal of a full gauge's pickup, the school's objective and
// the pandemonium thread in charge.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "character/pickups.hpp"
#include "character/stats.hpp"
#include "core/math.hpp"
#include "level/talk_target.hpp"

namespace orr {

std::string talk_prompt_text(const TalkTarget& target);

// True when a point moved from `from` to `to` neither starts in solid nor is
// cut short.
using LineIsClear = std::function<bool(Vec3 from, Vec3 to)>;

std::optional<std::string> pickup_refusal_text(std::span<const MapPickup> pickups, const Stats& stats,
                                               std::string_view visit_key, Vec3 feet, const LineIsClear& clear);

// What the school's objective depends on.
struct ObservatoryLift {
    std::uint8_t stage = 0;
    bool star = false;
    bool potion = false;
};
struct SchoolProgress {
    std::optional<ObservatoryLift> lift;
    bool theatre = false;
    bool library_passage = false;
    bool recipe_book = false;
    std::array<bool, 4> books_awake{};
};
std::string school_objective_text(const SchoolProgress& school);

// What the pandemonium thread depends on.
inline constexpr std::uint8_t PANDEMONIUM_SCENE_NONE = 255;
struct PandemoniumScene {
    bool finished = false;
    std::uint8_t scene_kind = PANDEMONIUM_SCENE_NONE;
    bool ship = false;
    std::uint8_t minecart_stage = 0;
};
std::optional<std::string_view> pandemonium_scene_thread(const std::optional<PandemoniumScene>& state);

}  // namespace orr
