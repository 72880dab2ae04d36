#include "bsp/entity_placements.hpp"

#include <cmath>

#include "bsp/entity_values.hpp"
#include "core/rotation.hpp"

namespace orr {

Vec3 entity_origin_or_zero(const MapEntity& entity) {
    auto v = entity_value(entity, "origin");
    return v ? parse_entity_vector(*v).value_or(Vec3(0.0f)) : Vec3(0.0f);
}

namespace {

// "angle" as a number; absent or not parsing counts as 0.
float angle_or_zero(const MapEntity& entity) {
    auto v = entity_value(entity, "angle");
    return v ? parse_entity_float(*v).value_or(0.0f) : 0.0f;
}

}  // namespace

Transform entity_placement(const MapEntity& entity) {
    float pitch = 0.0f, yaw = 0.0f, roll = 0.0f;
    auto angles = entity_value(entity, "angles");
    auto vector = angles ? parse_entity_vector(*angles) : std::nullopt;
    if (vector) {
        pitch = vector->x;
        yaw = vector->y;
        roll = vector->z;
    } else if (entity.contains("angle")) {
        yaw = angle_or_zero(entity);
    }
    Transform t;
    t.rotation = quat_from_euler_degrees(Vec3(roll, pitch, yaw));
    t.translation = entity_origin_or_zero(entity);
    return t;
}

Transform entity_yaw_placement(const MapEntity& entity) {
    const float half = angle_or_zero(entity) * DEGREES_TO_RADIANS / 2.0f;
    Transform t;
    t.rotation = quat_xyzw(0.0f, 0.0f, std::sin(half), std::cos(half));
    t.translation = entity_origin_or_zero(entity);
    return t;
}

std::optional<NamedPlacement> named_yaw_placements(std::size_t, const MapEntity& entity) {
    auto name = entity_value(entity, "targetname");
    if (!name) return std::nullopt;
    return NamedPlacement{std::string(*name), entity_yaw_placement(entity)};
}

std::optional<NamedPlacement> named_placements(std::size_t, const MapEntity& entity) {
    auto name = entity_value(entity, "targetname");
    if (!name) return std::nullopt;
    return NamedPlacement{std::string(*name), entity_placement(entity)};
}

std::optional<VentPlacement> vent_placements(std::size_t position, const MapEntity& entity) {
    auto name = entity_value(entity, "targetname");
    if (!name || (name->find("gas") == std::string_view::npos && name->find("steam") == std::string_view::npos))
        return std::nullopt;
    return VentPlacement{std::string(*name), position, entity_placement(entity)};
}


}  // namespace orr
