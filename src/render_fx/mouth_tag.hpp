// A speaking face opens its jaw by turning its "tag_mouth" bone about the
// bone's own x axis.
#pragma once

#include <cstdint>
#include <span>

#include "core/math.hpp"
#include "skeletal/skeletal.hpp"

namespace orr {

inline constexpr float DEFAULT_JAW_ANGLE = 0.17453292f;  // 10 degrees

struct MouthTag {
    bool found = false;
    std::uint64_t bone = 0;
    float max_angle = 0.0f;  // radians at full opening
    bool operator==(const MouthTag&) const = default;
};

// The first bone named "tag_mouth" (ASCII case ignored); the face's stated
// jaw angle in degrees, or 10 degrees.
MouthTag find_mouth_tag(std::span<const SkeletonBone> bones, bool has_jaw_angle, float jaw_angle_degrees);
// Turns the tag's bone by openness (0..1; not finite counts as 0) of the
// largest angle; nothing else of the pose changes.
void open_mouth(const MouthTag& tag, std::span<Transform> pose, float openness);

}  // namespace orr
