// JSON forms of the GLM vector types: arrays of 32-bit floats, never objects.
// Kept apart from mapping.hpp so that only records holding vectors pull GLM in.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "core/json/mapping.hpp"

namespace orr::json {

template <>
struct FloatVector<glm::vec2> {
    static constexpr std::string_view name = "Vec2";
    static constexpr std::size_t size = 2;
    static float get(const glm::vec2& v, std::size_t i) { return v[static_cast<glm::length_t>(i)]; }
    static void set(glm::vec2& v, std::size_t i, float f) { v[static_cast<glm::length_t>(i)] = f; }
};

template <>
struct FloatVector<glm::vec3> {
    static constexpr std::string_view name = "Vec3";
    static constexpr std::size_t size = 3;
    static float get(const glm::vec3& v, std::size_t i) { return v[static_cast<glm::length_t>(i)]; }
    static void set(glm::vec3& v, std::size_t i, float f) { v[static_cast<glm::length_t>(i)] = f; }
};

// The four-float vector (a colour with a distance).
template <>
struct FloatVector<glm::vec4> {
    static constexpr std::string_view name = "Vec4";
    static constexpr std::size_t size = 4;
    static float get(const glm::vec4& v, std::size_t i) { return v[static_cast<glm::length_t>(i)]; }
    static void set(glm::vec4& v, std::size_t i, float f) { v[static_cast<glm::length_t>(i)] = f; }
};

// Written x, y, z, w whatever GLM's storage order.
template <>
struct FloatVector<glm::quat> {
    static constexpr std::string_view name = "Quat";
    static constexpr std::size_t size = 4;
    static float get(const glm::quat& q, std::size_t i) {
        switch (i) {
            case 0: return q.x;
            case 1: return q.y;
            case 2: return q.z;
            default: return q.w;
        }
    }
    static void set(glm::quat& q, std::size_t i, float f) {
        switch (i) {
            case 0: q.x = f; break;
            case 1: q.y = f; break;
            case 2: q.z = f; break;
            default: q.w = f; break;
        }
    }
};

}  // namespace orr::json
