#include "school/school_objects.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace orr {

namespace {
constexpr float MAX_LIGHT_RADIUS = 8192.0f;

// The school's brush entities that its scripts move.
constexpr std::string_view MOVING_OBJECTS[] = {
    "t182", "t183", "t184", "t185", "removeme", "elevator2", "shelf_book", "bookshelf1", "bookshelf2",
    "star_door1", "star_door2", "secret_face", "secret_shelf", "slamming_door1", "slamming_door2",
    "flyingsupport1", "flyingsupport2", "flyingsupport3", "flyingsupport4", "observatory_clip",
    "observatory_lift", "secret_shelf_block", "library_spiral_lift", "observatory_lift_arm_left",
    "observatory_lift_arm_right",
};

bool finite3(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

bool is_school_moving_object(const MapEntity& entity) {
    auto classname = entity.find("classname");
    auto targetname = entity.find("targetname");
    if (classname == entity.end() || classname->second != "script_object" || targetname == entity.end()) return false;
    return std::find(std::begin(MOVING_OBJECTS), std::end(MOVING_OBJECTS), targetname->second) !=
           std::end(MOVING_OBJECTS);
}

void retain_valid_lights(std::vector<DynamicLight>& lights) {
    std::erase_if(lights, [](const DynamicLight& l) {
        return !finite3(l.position) || !finite3(l.colour) || !(l.radius > 0.0f) || !(l.radius <= MAX_LIGHT_RADIUS);
    });
}

}  // namespace orr
