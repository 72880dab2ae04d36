#include "level/spawn_points.hpp"

#include <cmath>

#include "bsp/entity_values.hpp"
#include "collision/box_trace.hpp"

namespace orr {
namespace {

constexpr float SPAWN_RAISE = 48.0f;
constexpr std::uint32_t SPAWN_CONTENT_MASK = 65537;

bool has_value(const MapEntity& entity, std::string_view key, std::string_view value) {
    auto v = entity_value(entity, key);
    return v && *v == value;
}

std::optional<Vec3> entity_origin(const MapEntity& entity) {
    auto v = entity_value(entity, "origin");
    return v ? parse_entity_vector(*v) : std::nullopt;
}

// "angle" in degrees to radians; missing, unparsable or non-finite: the default.
float entity_yaw_or(const MapEntity& entity, float fallback) {
    auto v = entity_value(entity, "angle");
    if (!v) return fallback;
    auto degrees = parse_entity_float(*v);
    if (!degrees || !std::isfinite(*degrees)) return fallback;
    return *degrees * DEGREES_TO_RADIANS;
}

const MapEntity* first_where(const BspMap& map, auto&& test) {
    for (const auto& e : map.entities)
        if (test(e)) return &e;
    return nullptr;
}

// Decimal digits with an optional leading "+"; anything else, or overflow, is 0.
std::uint32_t integer_spawnflags(const MapEntity& entity) {
    auto v = entity_value(entity, "spawnflags");
    if (!v) return 0;
    std::string_view digits = *v;
    if (digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty()) return 0;
    std::uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > 0xFFFFFFFFu) return 0;
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace

const MapEntity* find_player_start(const BspMap& map, std::string_view name) {
    return first_where(map, [&](const MapEntity& e) {
        return has_value(e, "classname", "info_player_start") && has_value(e, "targetname", name);
    });
}

const MapEntity* find_named_entity(const BspMap& map, std::string_view name) {
    return first_where(map, [&](const MapEntity& e) { return has_value(e, "targetname", name); });
}

bool has_thread(const BspMap& map, std::string_view thread) {
    return first_where(map, [&](const MapEntity& e) { return has_value(e, "thread", thread); }) != nullptr;
}

std::optional<SpawnPoint> spawn_above(const MapEntity* entity, float default_yaw) {
    if (!entity) return std::nullopt;
    auto origin = entity_origin(*entity);
    if (!origin) return std::nullopt;
    return SpawnPoint{*origin + Vec3(0.0f, 0.0f, SPAWN_RAISE), entity_yaw_or(*entity, default_yaw)};
}

std::optional<SpawnPoint> spawn_on_floor_below(const BspMap& map, const MapEntity* start) {
    if (!start) return std::nullopt;
    auto origin = entity_origin(*start);
    if (!origin) return std::nullopt;
    auto world = build_collision_world(map, SPAWN_CONTENT_MASK);
    if (!world) return std::nullopt;
    auto floor = find_floor_below(*world, *origin, Vec3(0.0f, 0.0f, 28.0f), Vec3(15.0f, 15.0f, 28.0f), 64.0f);
    if (!floor) return std::nullopt;
    return SpawnPoint{*floor + Vec3(0.0f, 0.0f, SPAWN_RAISE), entity_yaw_or(*start, 0.0f)};
}

SpawnPoint default_spawn_point(const BspMap& map) {
    const MapEntity* best = nullptr;
    std::string_view best_name;
    for (const auto& e : map.entities) {
        if (!has_value(e, "classname", "info_player_start")) continue;
        std::string_view name = entity_value(e, "targetname").value_or("");
        if (!best || name < best_name) {
            best = &e;
            best_name = name;
        }
    }
    if (auto spawn = spawn_above(best, 0.0f)) return *spawn;
    if (!map.vertices.empty()) return {map.vertices.front().position + Vec3(0.0f, 0.0f, 64.0f), 0.0f};
    return {};
}

SpawnPoint resolve_spawn_point(const BspMap& map, std::optional<std::string_view> start_spot,
                               std::span<const SpawnRule> rules) {
    for (const SpawnRule& rule : rules) {
        const bool asked = !start_spot || (rule.start_spot && *rule.start_spot == *start_spot);
        if (asked && rule.place)
            if (auto spawn = rule.place(map)) return *spawn;
    }
    if (start_spot)
        if (auto spawn = spawn_above(find_player_start(map, *start_spot), 0.0f)) return *spawn;
    return default_spawn_point(map);
}

bool has_player_start(const BspMap& map, std::string_view name) { return find_player_start(map, name) != nullptr; }

bool present_at_difficulty(const BspMap& map, const MapEntity& entity) {
    static constexpr std::uint32_t BITS[4] = {256, 512, 1024, 1024};
    const std::uint32_t bit = BITS[map.difficulty < 4 ? map.difficulty : 3];
    return (integer_spawnflags(entity) & bit) == 0;
}

bool excluded_at_difficulty(const BspMap& map, const MapEntity& entity, std::size_t /*position*/) {
    return !present_at_difficulty(map, entity);
}

}  // namespace orr
