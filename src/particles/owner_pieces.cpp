#include "particles/owner_pieces.hpp"

#include <algorithm>
#include <cmath>

#include "core/rotation.hpp"

namespace orr {

Transform compose_actor_tag(const Transform& base, float scale, const Transform& tag) {
    return Transform{quat_product(base.rotation, tag.rotation),
                     base.translation + rotate_vector(base.rotation, tag.translation * scale)};
}

std::optional<Transform> compute_actor_tag_transform(const EmitterActor& actor, std::string_view tag,
                                                     std::string_view clip, float time, const Transform& base,
                                                     float scale, bool looping) {
    if (!actor.tag_pose) return std::nullopt;
    const std::optional<float> length = actor.clip_length ? actor.clip_length(clip) : std::nullopt;
    if (!length) return std::nullopt;
    const float t = looping ? looping_clip_time(time, *length) : std::clamp(time, 0.0f, std::fmax(*length, 0.0f));
    const auto pose = actor.tag_pose(clip, t, tag);
    if (!pose) return std::nullopt;
    return compose_actor_tag(base, scale, *pose);
}

Vec3 find_model_tag(const TagModel& model, const Transform& pose, std::string_view tag, float scale) {
    const auto it = model.tags.find(tag);
    if (it == model.tags.end()) return pose.translation;
    return pose.translation + rotate_vector(pose.rotation, it->second * model.scale * scale);
}

Transform sample_trail(const std::vector<TrailSample>& trail, float t, const Transform& fallback) {
    if (trail.empty()) return fallback;
    // A time that is not a number counts as below every sample.
    if (std::isnan(t)) return trail.front().pose;
    const auto after = std::upper_bound(trail.begin(), trail.end(), t,
                                        [](float value, const TrailSample& s) { return value < s.time; });
    const std::size_t n = static_cast<std::size_t>(after - trail.begin());
    if (n == 0) return trail.front().pose;
    if (n == trail.size()) return trail.back().pose;
    const TrailSample& a = trail[n - 1];
    const TrailSample& b = trail[n];
    const float f = std::clamp((t - a.time) / (b.time - a.time), 0.0f, 1.0f);
    return quat_slerp(a.pose, b.pose, f);
}

Transform yaw_transform(float yaw, Vec3 position) {
    return Transform{quat_xyzw(0.0f, 0.0f, std::sin(yaw / 2.0f), std::cos(yaw / 2.0f)), position};
}

float looping_clip_time(float c, float d) {
    float r = std::fmod(c, d);
    if (r < 0.0f) r += std::fabs(d);
    return r;
}

bool switched_gate(const ClipEvents& clip, const Emitter& emitter, float birth) {
    if (clip.events) {
        const AnimationState state =
            run_model_animation_events(*clip.events, clip.clip, birth, clip.length, clip.frame_time, clip.looping);
        if (const auto it = state.emitters.find(emitter.declaration().name); it != state.emitters.end())
            return it->second;
    }
    return !emitter.declaration().start_off;
}

bool open_gate(const Emitter&, float) { return true; }

}  // namespace orr
