#include "school/school_objects.hpp"

#include <algorithm>
#include <string_view>

namespace orr {

namespace {

// The school's brush entities that its scripts move.
constexpr std::string_view MOVING_OBJECTS[] = {
    "t182", "t183", "t184", "t185", "removeme", "elevator2", "shelf_book", "bookshelf1", "bookshelf2",
    "star_door1", "star_door2", "secret_face", "secret_shelf", "slamming_door1", "slamming_door2",
    "flyingsupport1", "flyingsupport2", "flyingsupport3", "flyingsupport4", "observatory_clip",
    "observatory_lift", "secret_shelf_block", "library_spiral_lift", "observatory_lift_arm_left",
    "observatory_lift_arm_right",
};

bool is_script_object(const MapEntity& entity) { return entity_value(entity, "classname") == "script_object"; }

bool draws_separately(const MapEntity& entity) {
    const SchoolPlatformKind kind = school_platform_kind(entity);
    return kind != SchoolPlatformKind::None || is_school_moving_object(entity) || is_theatre_picture(entity);
}

}  // namespace

bool is_school_moving_object(const MapEntity& entity) {
    auto targetname = entity_value(entity, "targetname");
    if (!is_script_object(entity) || !targetname) return false;
    return std::find(std::begin(MOVING_OBJECTS), std::end(MOVING_OBJECTS), *targetname) != std::end(MOVING_OBJECTS);
}

SchoolPlatformKind school_platform_kind(const MapEntity& entity) {
    if (!is_script_object(entity)) return SchoolPlatformKind::None;
    auto name = entity_value(entity, "targetname");
    if (!name) return SchoolPlatformKind::None;
    auto numbered = [&](std::string_view prefix) {
        return name->size() == prefix.size() + 1 && name->starts_with(prefix) && name->back() >= '1' &&
               name->back() <= '8';
    };
    if (numbered("theatre_plat")) return SchoolPlatformKind::Theatre;
    if (numbered("skip_plat")) return SchoolPlatformKind::Skip;
    return SchoolPlatformKind::None;
}

bool is_theatre_picture(const MapEntity& entity) {
    if (!is_script_object(entity)) return false;
    auto name = entity_value(entity, "targetname");
    return name && name->size() == 12 && name->starts_with("theatre_pic") && (*name)[11] >= '1' && (*name)[11] <= '4';
}

std::span<const MapRenderRules> school_render_rules() {
    static const MapRenderRules RULES[] = {{.map = "skool1", .draws_separately = draws_separately}};
    return RULES;
}

}  // namespace orr
