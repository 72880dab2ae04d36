// Rotation formulas that must give the same bits on every build, written out
// here rather than taken from GLM's quaternion operators.
#pragma once

#include "core/math.hpp"

namespace orr {

// Spherical interpolation along the shorter arc (b negated when the four-part
// dot product is negative; a normalised linear blend when |dot| > 0.9995),
// normalised. t = 0 gives a, t = 1 gives b.
Quat slerp_rotation(const Quat& a, const Quat& b, float t);

// A Transform blend: rotation by slerp_rotation, translation linearly.
Transform quat_slerp(const Transform& a, const Transform& b, float t);

// The quaternion product a b (apply b, then a).
Quat quat_product(const Quat& a, const Quat& b);

// q v q* written out: (w² − u·u) v + 2 (u·v) u + 2 w (u × v), u = (x, y, z).
Vec3 rotate_vector(const Quat& q, const Vec3& v);

// Unit length; the identity when the length is zero or not finite.
Quat normalize_rotation(const Quat& q);

}  // namespace orr
