// The JSON form of the player's movement record and its nested holds: the
// ledge hang, the rope grip, the climb, the liquid at the player and the
// breath. Writers keep declaration order; "ledge" is left out when there is no
// hang and "ledge_cooldown" when it is zero.
#pragma once

#include "collision/box_trace.hpp"
#include "core/json/glm.hpp"
#include "core/json/mapping.hpp"
#include "traversal/player_body.hpp"

template <>
struct orr::json::Enum<orr::LiquidKind> {
    static constexpr std::array<std::string_view, 4> names{"Dry", "Water", "Slime", "Lava"};
};

template <>
struct orr::json::Record<orr::Immersion> {
    static constexpr std::string_view name = "Immersion";
    static constexpr auto fields = std::tuple{
        required("level", &orr::Immersion::level),
        required("kind", &orr::Immersion::kind),
    };
};

template <>
struct orr::json::Record<orr::Breath> {
    static constexpr std::string_view name = "Breath";
    static constexpr auto fields = std::tuple{
        required("shell", &orr::Breath::shell),
        required("submerged", &orr::Breath::submerged),
        required("next_hurt", &orr::Breath::next_hurt),
        required("hits", &orr::Breath::hits),
    };
};

template <>
struct orr::json::Record<orr::Hang> {
    static constexpr std::string_view name = "Hang";
    static constexpr auto fields = std::tuple{
        required("start", &orr::Hang::start),
        required("top", &orr::Hang::top),
        required("forward", &orr::Hang::forward),
        required("elapsed", &orr::Hang::elapsed),
        required("pulling", &orr::Hang::pulling),
        required("side", &orr::Hang::side),
        required("forward_held", &orr::Hang::forward_held),
    };
};

template <>
struct orr::json::Record<orr::RopeGrip> {
    static constexpr std::string_view name = "RopeGrip";
    static constexpr auto fields = std::tuple{
        required("id", &orr::RopeGrip::id),
        required("length", &orr::RopeGrip::length),
        required("rise", &orr::RopeGrip::rise),
    };
};

template <>
struct orr::json::Record<orr::Climb> {
    static constexpr std::string_view name = "Climb";
    static constexpr auto fields = std::tuple{
        required("start", &orr::Climb::start),
        required("raised", &orr::Climb::raised),
        required("end", &orr::Climb::end),
        required("elapsed", &orr::Climb::elapsed),
    };
};

template <>
struct orr::json::Record<orr::Player> {
    static constexpr std::string_view name = "Player";
    static constexpr auto fields = std::tuple{
        defaulted<Omit::IfNone>("ledge", &orr::Player::ledge),
        defaulted<Omit::IfZero>("ledge_cooldown", &orr::Player::ledge_cooldown),
        defaulted("breath", &orr::Player::breath),
        defaulted("rope", &orr::Player::rope),
        defaulted("rope_cooldown", &orr::Player::rope_cooldown),
        defaulted("knockback_time", &orr::Player::knockback_time),
        defaulted("updraft_time", &orr::Player::updraft_time),
        defaulted("script_motion", &orr::Player::script_motion),
        defaulted("script_facing", &orr::Player::script_facing),
        required("steam", &orr::Player::steam),
        required("feet", &orr::Player::feet),
        required("velocity", &orr::Player::velocity),
        required("grounded", &orr::Player::grounded),
        required("ground_normal", &orr::Player::ground_normal),
        required("jumps", &orr::Player::jumps),
        required("landings", &orr::Player::landings),
        required("landing_speed", &orr::Player::landing_speed),
        required("immersion", &orr::Player::immersion),
        required("swimming", &orr::Player::swimming),
        required("liquid_damage", &orr::Player::liquid_damage),
        required("climbs", &orr::Player::climbs),
        required("climb_height", &orr::Player::climb_height),
        required("climb_direction", &orr::Player::climb_direction),
        optional("climb", &orr::Player::climb),
    };
};
