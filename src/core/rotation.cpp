#include "core/rotation.hpp"

#include <algorithm>
#include <cmath>

namespace orr {

namespace {

float dot4(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

Quat add_scaled(const Quat& a, float sa, const Quat& b, float sb) {
    return quat_xyzw(a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb);
}

}  // namespace

Quat quat_product(const Quat& a, const Quat& b) {
    return quat_xyzw(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                     a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

Vec3 rotate_vector(const Quat& q, const Vec3& v) {
    const Vec3 u(q.x, q.y, q.z);
    const float w = q.w;
    const float uu = u.x * u.x + u.y * u.y + u.z * u.z;
    const float uv = u.x * v.x + u.y * v.y + u.z * v.z;
    const Vec3 cross(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
    return v * (w * w - uu) + u * (2.0f * uv) + cross * (2.0f * w);
}

Quat normalize_rotation(const Quat& q) {
    const float len = std::sqrt(dot4(q, q));
    if (!(len > 0.0f) || !std::isfinite(len)) return QUAT_IDENTITY;
    const float inv = 1.0f / len;
    return quat_xyzw(q.x * inv, q.y * inv, q.z * inv, q.w * inv);
}

Quat quat_from_euler_degrees(Vec3 roll_pitch_yaw) {
    auto half = [](float degrees) { return degrees * 0.017453292f * 0.5f; };
    const float hr = half(roll_pitch_yaw.x), hp = half(roll_pitch_yaw.y), hy = half(roll_pitch_yaw.z);
    const Quat qx = quat_xyzw(std::sin(hr), 0.0f, 0.0f, std::cos(hr));
    const Quat qy = quat_xyzw(0.0f, std::sin(hp), 0.0f, std::cos(hp));
    const Quat qz = quat_xyzw(0.0f, 0.0f, std::sin(hy), std::cos(hy));
    return quat_product(quat_product(qz, qy), qx);
}

bool is_valid_transform(const Transform& t) {
    float largest = 0.0f;
    for (int k = 0; k < 3; ++k) {
        if (!std::isfinite(t.translation[k])) return false;
        largest = std::max(largest, std::fabs(t.translation[k]));
    }
    if (!(largest < 100000.0f)) return false;
    const Quat& q = t.rotation;
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w)) return false;
    return std::fabs(dot4(q, q) - 1.0f) < 0.01f;
}

Quat slerp_rotation(const Quat& a, const Quat& b_in, float t) {
    Quat b = b_in;
    float d = dot4(a, b);
    if (d < 0.0f) {
        b = quat_xyzw(-b.x, -b.y, -b.z, -b.w);
        d = -d;
    }
    if (d > 0.9995f) {
        return normalize_rotation(quat_xyzw(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z),
                                            a.w + t * (b.w - a.w)));
    }
    const float theta = std::acos(d);
    const float sin_theta = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / sin_theta;
    const float wb = std::sin(t * theta) / sin_theta;
    return normalize_rotation(add_scaled(a, wa, b, wb));
}

Transform quat_slerp(const Transform& a, const Transform& b, float t) {
    Transform out;
    out.rotation = slerp_rotation(a.rotation, b.rotation, t);
    out.translation = a.translation + (b.translation - a.translation) * t;
    return out;
}

}  // namespace orr
