#include <cmath>
#include <cstring>

#include "core/le_bytes.hpp"
#include "skeletal/skeletal.hpp"

namespace orr {

namespace {

constexpr std::uint32_t MAX_FRAMES = 10000;
constexpr std::uint32_t MAX_BONES = 200;
constexpr std::uint64_t FRAME_HEADER = 40;
constexpr float MIN_FRAME_TIME = 0.001f;
constexpr float MAX_FRAME_TIME = 1.0f;
constexpr float DURATION_TOLERANCE = 0.02f;
constexpr float NORM_TOLERANCE = 0.02f;
constexpr float REPAIR_MIN = 0.5f;
constexpr float REPAIR_MAX = 1.5f;

struct Layout {
    std::uint64_t frames, bones, total_time, frame_time, movement, header_size, bone_record;
};
constexpr Layout V2{72, 76, 80, 84, 88, 112, 28};
constexpr Layout V3{76, 80, 84, 88, 92, 108, 16};

constexpr std::string_view MSG_MISMATCH = "Animation skeleton/frame mismatch";

Error fail(std::string_view message) { return make_error(std::string(message)); }

}  // namespace

Result<SkeletalAnimation> parse_skan_animation(ModelBytes data, const std::vector<bool>& tolerance) {
    const std::uint64_t length = data.size();
    if (length < 8) return fail("Truncated model data");
    const std::uint32_t version = load_u32_le(data, 4);
    if (std::memcmp(data.data(), "SKAN", 4) != 0 || (version != 2 && version != 3))
        return fail("Expected SKAN version 2 or 3");
    const Layout& at = version == 2 ? V2 : V3;

    const std::uint32_t frame_count = TRY(read_model_count(data, at.frames, MAX_FRAMES));
    if (frame_count == 0) return fail(MSG_MISMATCH);
    const std::uint32_t bone_count = TRY(read_model_count(data, at.bones, MAX_BONES));
    if (tolerance.empty() || bone_count != tolerance.size()) return fail(MSG_MISMATCH);

    SkeletalAnimation anim;
    anim.frame_time = TRY(read_model_f32(data, at.frame_time));
    if (anim.frame_time < MIN_FRAME_TIME || anim.frame_time > MAX_FRAME_TIME) return fail("Invalid animation frame time");
    const float total_time = TRY(read_model_f32(data, at.total_time));
    const float expected = static_cast<float>(frame_count) * anim.frame_time;
    if (!(std::fabs(total_time - expected) < DURATION_TOLERANCE)) return fail("Animation duration mismatch");
    const Vec3 movement = TRY(read_model_vec3(data, at.movement));
    anim.horizontal_delta = length2(Vec2(movement.x, movement.y));

    const auto limit = static_cast<std::uint32_t>(std::min<std::uint64_t>(length, INT32_MAX));
    const std::uint64_t frames_at = TRY(read_model_count(data, 104, limit));
    const std::uint64_t frame_size = FRAME_HEADER + bone_count * at.bone_record;
    if (frames_at < at.header_size || frames_at + frame_count * frame_size != length)
        return fail("Animation payload size mismatch");

    anim.frames.resize(frame_count);
    for (std::uint32_t f = 0; f < frame_count; ++f) {
        const std::uint64_t o = frames_at + f * frame_size;
        AnimationFrame& frame = anim.frames[f];
        frame.bounds_min = TRY(read_model_vec3(data, o));
        frame.bounds_max = TRY(read_model_vec3(data, o + 12));
        for (int c = 0; c < 3; ++c)
            if (frame.bounds_max[c] < frame.bounds_min[c]) return fail("Invalid animation bounds");
        TRY(read_model_f32(data, o + 24));
        frame.delta = TRY(read_model_vec3(data, o + 28));
        frame.bones.resize(bone_count);
        for (std::uint32_t b = 0; b < bone_count; ++b) {
            const std::uint64_t r = o + FRAME_HEADER + b * at.bone_record;
            float x, y, z, w;
            Vec3 translation;
            if (version == 2) {
                x = TRY(read_model_f32(data, r));
                y = TRY(read_model_f32(data, r + 4));
                z = TRY(read_model_f32(data, r + 8));
                w = TRY(read_model_f32(data, r + 12));
                translation = TRY(read_model_vec3(data, r + 16));
                // The file stores the conjugate of the rotation we keep.
                x = -x, y = -y, z = -z;
            } else {
                TRY(read_model_bytes(data, r, 16));
                auto i16 = [&](int k) { return static_cast<float>(load_i16_le(data, r + 2 * k)); };
                // The packed form already is the conjugate with its signs.
                x = -(i16(0) / 32767.0f);
                y = -(i16(1) / 32767.0f);
                z = -(i16(2) / 32767.0f);
                w = i16(3) / 32767.0f;
                translation = Vec3(i16(4) / 64.0f, i16(5) / 64.0f, i16(6) / 64.0f);
            }
            const float n = x * x + y * y + z * z + w * w;
            if (!(std::fabs(n - 1.0f) < NORM_TOLERANCE)) {
                if (tolerance[b] && n >= REPAIR_MIN && n <= REPAIR_MAX) anim.repaired_bones.insert(b);
                else return fail("Invalid packed bone quaternion");
            }
            const float len = std::sqrt(n);
            frame.bones[b] = Transform{quat_xyzw(x / len, y / len, z / len, w / len), translation};
        }
    }
    return anim;
}

Result<SkeletalAnimation> parse_skan_animation_strict(ModelBytes data, std::uint32_t bone_count) {
    auto anim = TRY(parse_skan_animation(data, std::vector<bool>(bone_count, false)));
    anim.repaired_bones.clear();
    return anim;
}

}  // namespace orr
