// Vector, matrix and quaternion storage in f32, on GLM. Plain vector and matrix
// arithmetic may use GLM's operators; rotations, quaternion products and
// blends that must match bit for bit go through our own helpers in the modules
// that need them, not through GLM's quaternion operators.
//
// orr_core defines GLM_FORCE_CTOR_INIT for every user, so a default-constructed
// value is zero rather than whatever the memory held: digests and replays
// must not depend on garbage.
#pragma once

#include <cmath>
#include <optional>

#include <glm/ext/quaternion_float.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace orr {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Mat4 = glm::mat4;
using Quat = glm::quat;

// Our records and formulas list quaternion parts as (x, y, z, w), while GLM's
// constructor takes w first; building through this keeps the order visible.
constexpr Quat quat_xyzw(float x, float y, float z, float w) { return Quat(w, x, y, z); }

inline constexpr Quat QUAT_IDENTITY = quat_xyzw(0.0f, 0.0f, 0.0f, 1.0f);

// Dot products and lengths summed x, y, z in that order: the same bits as
// glm::dot and glm::length (no fused multiply-add in this build).
inline float dot3(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross3(Vec3 a, Vec3 b) {
    return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline float length3(Vec3 v) { return std::sqrt(dot3(v, v)); }
inline float length2(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Each part divided by the length (not multiplied by its inverse, as
// glm::normalize does: the bits differ); none when the length is zero, NaN
// or infinite, so no caller gets a NaN direction.
inline std::optional<Vec3> normalized(Vec3 v) {
    const float len = length3(v);
    if (!(len > 0.0f) || !std::isfinite(len)) return std::nullopt;
    return v / len;
}
inline std::optional<Vec2> normalized(Vec2 v) {
    const float len = length2(v);
    if (!(len > 0.0f) || !std::isfinite(len)) return std::nullopt;
    return v / len;
}

// A rotation followed by a translation. Equality is exact per component, as
// with any float record (so -0 equals 0 and NaN equals nothing).
struct Transform {
    Quat rotation = QUAT_IDENTITY;
    Vec3 translation = Vec3(0.0f);

    friend bool operator==(const Transform& a, const Transform& b) {
        return a.rotation == b.rotation && a.translation == b.translation;
    }
};

// Tightly packed floats: a GLM alignment option switched on somewhere must not
// change that unnoticed.
static_assert(sizeof(Vec2) == 2 * sizeof(float));
static_assert(sizeof(Vec3) == 3 * sizeof(float));
static_assert(sizeof(Vec4) == 4 * sizeof(float));
static_assert(sizeof(Quat) == 4 * sizeof(float));
static_assert(sizeof(Mat4) == 16 * sizeof(float));

}  // namespace orr
