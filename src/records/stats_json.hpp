// The JSON form of the player's Stats: sixteen keys in a fixed order, the
// difficulty by name, the toys as ten bytes. The sanity floor is not saved.
#pragma once

#include <string>
#include <string_view>

#include "character/stats.hpp"
#include "core/error.hpp"
#include "core/json/glm.hpp"
#include "core/json/mapping.hpp"

namespace orr {

std::string write_stats_json(const Stats& stats);
Result<Stats> read_stats_json(std::string_view text);

}  // namespace orr

template <>
struct orr::json::Enum<orr::Difficulty> {
    static constexpr std::array<std::string_view, 4> names{"Easy", "Normal", "Hard", "Nightmare"};
};

template <>
struct orr::json::Record<orr::Powers> {
    static constexpr std::string_view name = "Powers";
    static constexpr auto fields = std::tuple{
        required("rage", &orr::Powers::rage),
        required("tea", &orr::Powers::tea),
        required("stopped", &orr::Powers::stopped),
        required("recharge", &orr::Powers::recharge),
    };
};

template <>
struct orr::json::Record<orr::Drop> {
    static constexpr std::string_view name = "Drop";
    static constexpr auto fields = std::tuple{
        required("id", &orr::Drop::id),
        required("origin", &orr::Drop::origin),
        required("grade", &orr::Drop::grade),
        required("remaining", &orr::Drop::remaining),
    };
};

template <>
struct orr::json::Record<orr::Loot> {
    static constexpr std::string_view name = "Loot";
    static constexpr auto fields = std::tuple{
        required("awarded", &orr::Loot::awarded),
        required("drops", &orr::Loot::drops),
    };
};

template <>
struct orr::json::Record<orr::SchoolItems> {
    static constexpr std::string_view name = "Items";
    static constexpr auto fields = std::tuple{
        required("mushroom", &orr::SchoolItems::mushroom),
        required("spice", &orr::SchoolItems::spice),
        required("jumbogrow", &orr::SchoolItems::jumbogrow),
        required("lollipop", &orr::SchoolItems::lollipop),
        required("potion", &orr::SchoolItems::potion),
        required("star", &orr::SchoolItems::star),
    };
};

template <>
struct orr::json::Record<orr::Stats> {
    static constexpr std::string_view name = "Stats";
    static constexpr auto fields = std::tuple{
        required("difficulty", &orr::Stats::difficulty),
        required("powers", &orr::Stats::powers),
        required("loot", &orr::Stats::loot),
        required("turtle_air", &orr::Stats::turtle_air),
        required("staff_component", &orr::Stats::staff_component),
        required("scripted_immunity", &orr::Stats::scripted_immunity),
        required("god", &orr::Stats::god),
        required("notarget", &orr::Stats::notarget),
        required("invisible", &orr::Stats::invisible),
        required("sanity", &orr::Stats::sanity),
        required("will", &orr::Stats::will),
        required("owned", &orr::Stats::owned),
        required("selected", &orr::Stats::selected),
        required("regen_delay", &orr::Stats::regen_delay),
        required("collected", &orr::Stats::collected),
        required("school_items", &orr::Stats::school_items),
    };
};
