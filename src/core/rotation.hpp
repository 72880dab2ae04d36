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

// Rz(yaw) Ry(pitch) Rx(roll) for the triple (roll about X, pitch about Y, yaw
// about Z) in degrees, each factor from its half angle.
Quat quat_from_euler_degrees(Vec3 roll_pitch_yaw);

// The gate every saved spot passes: a finite translation inside the cube of
// half-side 100000 around the origin, and a finite rotation within 0.01 of
// unit squared length.
bool is_valid_transform(const Transform& t);

}  // namespace orr
