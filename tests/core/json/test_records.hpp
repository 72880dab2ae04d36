// Small records for the mapping tests, shaped like the game's.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/json/glm.hpp"
#include "core/json/mapping.hpp"

namespace orr::json::test {

struct Opponents {
    bool demon = false;
    bool operator==(const Opponents&) const = default;
};

struct Recoil {
    glm::vec3 velocity{0.0f};
    bool operator==(const Recoil&) const = default;
};

struct Detour {
    std::vector<glm::vec3> path;
    std::optional<glm::vec3> goal;
    float retry = 0.0f;
    bool operator==(const Detour&) const = default;
};

struct Shot {
    std::uint32_t serial = 0;
    glm::vec3 position{0.0f};
    glm::vec3 direction{0.0f};
    float age = 0.0f;
    Usize victim;
    bool operator==(const Shot&) const = default;
};

enum class Body : std::uint8_t { Basic, Card, Jack };
enum class Team : std::uint8_t { Blue, Red };
enum class Solo : std::uint8_t { Only };

struct Flight {
    float height = 0.0f;
    bool operator==(const Flight&) const = default;
};

struct Actor {
    bool spawned = false;
    Body body = Body::Basic;
    std::optional<Flight> flight;
    float electric = 0.0f;
    bool operator==(const Actor&) const = default;
};

// Defaults and omissions of every kind, and the collection types.
struct Critter {
    float electric = 0.0f;                    // left out when zero
    bool waiting = false;                     // left out when false
    std::optional<float> sight;               // left out when none
    std::optional<float> last_seen;           // always written, null when none
    Usize variant;
    float scale = 1.0f;                       // a non-zero default
    std::uint64_t id = 0;
    std::vector<std::int32_t> marks;          // left out when empty
    std::map<std::string, double> events;
    std::map<std::uint64_t, bool> gates;
    std::set<std::string> tags;
    std::pair<std::uint8_t, float> run{0, 0.0f};
    std::array<bool, 2> pulse{false, false};
    std::int8_t lean = 0;
    Team team = Team::Red;                    // left out when default
    bool operator==(const Critter&) const = default;
};

// Refuses keys it does not know.
struct Hello {
    std::uint32_t version = 0;
    std::string name;
    bool operator==(const Hello&) const = default;
};

struct Nothing {
    bool operator==(const Nothing&) const = default;
};

// Externally tagged: unit, newtype, tuple and struct variants.
struct Always {
    bool operator==(const Always&) const = default;
};
struct Equip {
    std::uint8_t slot = 0;
    bool operator==(const Equip&) const = default;
};
struct Entity {
    std::uint64_t id = 0;
    Body action = Body::Basic;
    bool operator==(const Entity&) const = default;
};
struct Door {
    std::uint64_t id = 0;
    bool open = false;
    bool locked = false;
    bool operator==(const Door&) const = default;
};
using Effect = std::variant<Always, Equip, Entity, Door, Shot>;

// Internally tagged by "type".
struct Seen {
    std::uint64_t epoch = 0;
    std::uint64_t tick = 0;
    bool operator==(const Seen&) const = default;
};
struct Join {
    std::uint32_t version = 0;
    bool operator==(const Join&) const = default;
};
struct Leave {
    bool operator==(const Leave&) const = default;
};
using FromGuest = std::variant<Join, Seen, Leave>;

// Its member starts from a critter unlike the default one.
struct Pen {
    Critter critter = [] {
        Critter c;
        c.scale = 7.0f;
        return c;
    }();
    bool operator==(const Pen&) const = default;
};

struct Holder {
    Effect effect;
    std::vector<Effect> more;
    std::optional<Team> team;
    Value extra;
    bool operator==(const Holder&) const = default;
};

}  // namespace orr::json::test

namespace orr::json {

template <>
struct Record<test::Opponents> {
    static constexpr std::string_view name = "Opponents";
    static constexpr auto fields = std::tuple{required("demon", &test::Opponents::demon)};
};

template <>
struct Record<test::Recoil> {
    static constexpr std::string_view name = "Recoil";
    static constexpr auto fields = std::tuple{required("velocity", &test::Recoil::velocity)};
};

template <>
struct Record<test::Detour> {
    static constexpr std::string_view name = "Detour";
    static constexpr auto fields = std::tuple{
        required("path", &test::Detour::path),
        optional("goal", &test::Detour::goal),
        required("retry", &test::Detour::retry),
    };
};

template <>
struct Record<test::Shot> {
    static constexpr std::string_view name = "Shot";
    static constexpr auto fields = std::tuple{
        required("serial", &test::Shot::serial),       required("position", &test::Shot::position),
        required("direction", &test::Shot::direction), required("age", &test::Shot::age),
        required("victim", &test::Shot::victim),
    };
};

template <>
struct Enum<test::Body> {
    static constexpr std::array<std::string_view, 3> names{"Basic", "Card", "Jack"};
};
template <>
struct Enum<test::Team> {
    static constexpr std::array<std::string_view, 2> names{"Blue", "Red"};
};
template <>
struct Enum<test::Solo> {
    static constexpr std::array<std::string_view, 1> names{"Only"};
};

template <>
struct Record<test::Flight> {
    static constexpr std::string_view name = "Flight";
    static constexpr auto fields = std::tuple{required("height", &test::Flight::height)};
};

template <>
struct Record<test::Actor> {
    static constexpr std::string_view name = "Actor";
    static constexpr auto fields = std::tuple{
        required("spawned", &test::Actor::spawned),
        required("body", &test::Actor::body),
        optional("flight", &test::Actor::flight),
        defaulted("electric", &test::Actor::electric),
    };
};

template <>
struct Record<test::Critter> {
    using C = test::Critter;
    static constexpr std::string_view name = "Critter";
    static constexpr auto fields = std::tuple{
        defaulted<Omit::IfZero>("electric", &C::electric),
        defaulted<Omit::IfFalse>("waiting", &C::waiting),
        defaulted<Omit::IfNone>("sight", &C::sight),
        optional("last_seen", &C::last_seen),
        required("variant", &C::variant),
        defaulted("scale", &C::scale),
        required("id", &C::id),
        defaulted<Omit::IfEmpty>("marks", &C::marks),
        defaulted("events", &C::events),
        defaulted("gates", &C::gates),
        defaulted("tags", &C::tags),
        defaulted("run", &C::run),
        defaulted("pulse", &C::pulse),
        defaulted("lean", &C::lean),
        defaulted<Omit::IfDefault>("team", &C::team),
    };
};

template <>
struct Record<test::Hello> {
    static constexpr std::string_view name = "Hello";
    static constexpr bool strict = true;
    static constexpr auto fields = std::tuple{
        required("version", &test::Hello::version),
        required("name", &test::Hello::name),
    };
};

template <>
struct Record<test::Nothing> {
    static constexpr std::string_view name = "Nothing";
    static constexpr bool strict = true;
    static constexpr auto fields = std::tuple{};
};

template <>
struct Record<test::Entity> {
    static constexpr std::string_view name = "Entity";
    static constexpr auto fields = std::tuple{
        required("id", &test::Entity::id),
        required("action", &test::Entity::action),
    };
};

template <>
struct Record<test::Door> {
    static constexpr std::string_view name = "Door";
    static constexpr auto fields = std::tuple{
        required("id", &test::Door::id),
        required("open", &test::Door::open),
        required("locked", &test::Door::locked),
    };
};

template <>
struct Variants<test::Effect> {
    static constexpr std::string_view name = "Effect";
    static constexpr auto alternatives = std::tuple{
        unit_variant<test::Always>("Always"),
        newtype_variant("Equip", &test::Equip::slot),
        tuple_variant<test::Entity>("Entity"),
        struct_variant<test::Door>("Door"),
        newtype_variant<test::Shot>("Fire"),
    };
};

template <>
struct Record<test::Seen> {
    static constexpr std::string_view name = "Seen";
    static constexpr bool strict = true;
    static constexpr auto fields = std::tuple{
        required("epoch", &test::Seen::epoch),
        required("tick", &test::Seen::tick),
    };
};

template <>
struct Record<test::Join> {
    static constexpr std::string_view name = "Join";
    static constexpr bool strict = true;
    static constexpr auto fields = std::tuple{required("version", &test::Join::version)};
};

template <>
struct Variants<test::FromGuest> {
    static constexpr std::string_view name = "FromGuest";
    static constexpr std::string_view tag = "type";
    static constexpr auto alternatives = std::tuple{
        struct_variant<test::Join>("Join"),
        struct_variant<test::Seen>("Seen"),
        unit_variant<test::Leave>("Leave"),
    };
};

template <>
struct Record<test::Pen> {
    static constexpr std::string_view name = "Pen";
    static constexpr auto fields = std::tuple{defaulted("critter", &test::Pen::critter)};
};

template <>
struct Record<test::Holder> {
    static constexpr std::string_view name = "Holder";
    static constexpr auto fields = std::tuple{
        required("effect", &test::Holder::effect),
        defaulted("more", &test::Holder::more),
        defaulted("team", &test::Holder::team),
        defaulted("extra", &test::Holder::extra),
    };
};

}  // namespace orr::json
