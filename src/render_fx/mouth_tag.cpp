#include "render_fx/mouth_tag.hpp"

#include <algorithm>
#include <cmath>

#include "core/rotation.hpp"
#include "core/text.hpp"

namespace orr {

MouthTag find_mouth_tag(std::span<const SkeletonBone> bones, bool has_jaw_angle, float jaw_angle_degrees) {
    MouthTag tag;
    tag.max_angle = has_jaw_angle ? jaw_angle_degrees * 0.017453292f : DEFAULT_JAW_ANGLE;
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (ascii_iequals(bones[i].name, "tag_mouth")) {
            tag.found = true;
            tag.bone = i;
            break;
        }
    return tag;
}

void open_mouth(const MouthTag& tag, std::span<Transform> pose, float openness) {
    if (!tag.found || tag.bone >= pose.size()) return;
    const float t = std::isfinite(openness) ? std::clamp(openness, 0.0f, 1.0f) : 0.0f;
    const float h = tag.max_angle * t * 0.5f;
    const Quat turned = quat_product(pose[tag.bone].rotation, quat_xyzw(std::sin(h), 0.0f, 0.0f, std::cos(h)));
    const float length = std::sqrt(turned.x * turned.x + turned.y * turned.y + turned.z * turned.z + turned.w * turned.w);
    // Divided by the length, as the face animation expects (not times its inverse).
    pose[tag.bone].rotation = quat_xyzw(turned.x / length, turned.y / length, turned.z / length, turned.w / length);
}

}  // namespace orr
