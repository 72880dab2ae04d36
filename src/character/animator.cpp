#include "character/animator.hpp"

#include <algorithm>
#include <cmath>

#include "core/rotation.hpp"
#include "skeletal/pose.hpp"

namespace orr {

namespace {

constexpr float TELEPORT_DISTANCE = 128.0f;
constexpr float CROSS_FADE_SECONDS = 0.12f;
constexpr float SWIM_OFFSET = 24.0f;
constexpr std::uint8_t ROPE_RIDE = 1;
constexpr std::uint8_t CART_RIDE = 2;

std::optional<std::size_t> stroke_partner(std::size_t clip) {
    if (clip == ROPE_UP_CLIP) return 30;
    if (clip == ROPE_DOWN_CLIP) return 31;
    return std::nullopt;
}

bool walking(Motion m) { return m == Motion::Walk || m == Motion::Run; }

std::optional<float> rope_length_of(const Player& player) {
    if (player.rope) return player.rope->length;
    return std::nullopt;
}

float rope_rise_of(const Player& player) { return player.rope ? player.rope->rise : 0.0f; }

Pose ready_pose(const std::vector<SkeletalAnimation>& clips) {
    return READY_CLIP < clips.size() ? sample_animation_frame(clips[READY_CLIP], 0.0f, true) : Pose{};
}

std::size_t choose_clip(const Animator& a, Motion motion, const Player& player) {
    switch (motion) {
    case Motion::Idle: return a.unarmed ? 0 : (a.large ? 24 : 6);
    case Motion::Walk: return a.unarmed ? 1 : (a.large ? 9 : 7);
    case Motion::Run: return a.unarmed ? 2 : (a.large ? 10 : 8);
    case Motion::Takeoff: return 3;
    case Motion::Air: return 4;
    case Motion::Land: return 5;
    case Motion::Swim: return 11;
    case Motion::Tread: return a.unarmed ? 25 : 12;
    case Motion::Climb:
        if (player.climb_height <= 34.0f) return 13;
        if (player.climb_height <= 50.0f) return 14;
        return 15;
    case Motion::Death:
        if (player.immersion.level == 3) return 18;
        return player.grounded ? 16 : 17;
    case Motion::Rope: {
        const float rise = rope_rise_of(player);
        if (rise > 0.001f) return ROPE_UP_CLIP;
        if (rise < -0.001f) return ROPE_DOWN_CLIP;
        return 19;
    }
    case Motion::Cart: return 20;
    case Motion::Airship: return 21;
    case Motion::Hang:
    case Motion::PullUp:
        if (!player.ledge) return 26;
        if (player.ledge->pulling) return 29;
        if (player.ledge->side < 0.0f) return 27;
        if (player.ledge->side > 0.0f) return 28;
        return 26;
    }
    return 0;
}

Motion choose_motion(const Animator& a, const Player& player, bool run, bool moving, float hs, float dt,
                     bool jumps_changed, bool landings_changed) {
    const Motion old = a.motion;
    if (old == Motion::Death) return Motion::Death;
    if (player.script_motion != 0) {
        if (player.script_motion == ROPE_RIDE) return Motion::Rope;
        return player.script_motion == CART_RIDE ? Motion::Cart : Motion::Airship;
    }
    if (player.ledge) return player.ledge->pulling ? Motion::PullUp : Motion::Hang;
    if (player.climb) return Motion::Climb;
    if (player.swimming) return length3(player.velocity) > 20.0f ? Motion::Swim : Motion::Tread;
    const Motion gait = run ? Motion::Run : Motion::Walk;
    if (player.grounded) {
        if (moving || (hs > 1.0f && dt < 0.008333334f && walking(old))) return gait;
        if (landings_changed) return Motion::Land;
        return old == Motion::Land && a.time < 0.4f ? Motion::Land : Motion::Idle;
    }
    if (jumps_changed) return Motion::Takeoff;
    if (old == Motion::Takeoff && TAKEOFF_CLIP < a.clips.size() &&
        a.time < clip_duration(a.clips[TAKEOFF_CLIP]) - 0.05f)
        return Motion::Takeoff;
    return Motion::Air;
}

float wrap_into(float value, float cycle) {
    float r = std::fmod(value, cycle);
    if (r < 0.0f) r += cycle;
    return r;
}

Pose blend_frames(const std::vector<Transform>& a, const std::vector<Transform>& b, float t) {
    const std::size_t n = std::min(a.size(), b.size());
    Pose out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = quat_slerp(a[i], b[i], t);
    return out;
}

// A stroke pair plays as one clip: the first clip, then its partner.
Pose sample_stroke(const SkeletalAnimation& first, const SkeletalAnimation& second, float time) {
    const float first_duration = clip_duration(first);
    const bool in_second = time >= first_duration;
    const SkeletalAnimation& sampled = in_second ? second : first;
    const SkeletalAnimation& other = in_second ? first : second;
    const float t = in_second ? time - first_duration : time;
    const float duration = clip_duration(sampled);
    if (t >= duration - sampled.frame_time && !sampled.frames.empty() && !other.frames.empty()) {
        const float f = std::clamp((t - (duration - sampled.frame_time)) / sampled.frame_time, 0.0f, 1.0f);
        return blend_frames(sampled.frames.back().bones, other.frames.front().bones, f);
    }
    return sample_animation_frame(sampled, t, false);
}

}  // namespace

bool motion_loops(Motion motion) {
    switch (motion) {
    case Motion::Takeoff:
    case Motion::Land:
    case Motion::Climb:
    case Motion::Death:
    case Motion::PullUp: return false;
    default: return true;
    }
}

float clip_duration(const SkeletalAnimation& clip) { return static_cast<float>(clip.frames.size()) * clip.frame_time; }

Animator new_animator(std::vector<SkeletalAnimation> clips) {
    Animator a;
    a.clips = std::move(clips);
    a.pose = ready_pose(a.clips);
    a.previous = a.pose;
    return a;
}

void reset_animator(Animator& a, const Player& player) {
    a.last_feet = player.feet;
    a.last_rope_length = player.script_motion == ROPE_RIDE ? rope_length_of(player) : std::nullopt;
    a.clip.reset();
    a.window.restarted.reset();
    a.motion = Motion::Idle;
    a.time = 0.0f;
    a.transition = 1.0f;
    a.hold = false;
    a.jumps = player.jumps;
    a.landings = player.landings;
    a.pose = ready_pose(a.clips);
    a.previous = a.pose;
    a.offset = 0.0f;
    a.previous_offset = 0.0f;
}

float stroke_cycle_length(const std::vector<SkeletalAnimation>& clips, std::size_t clip) {
    if (clip >= clips.size()) return 0.0f;
    float length = clip_duration(clips[clip]);
    if (auto partner = stroke_partner(clip); partner && *partner < clips.size())
        length += clip_duration(clips[*partner]);
    return length;
}

float advance_by_stride(const SkeletalAnimation& clip, float time, float distance, bool vertical) {
    if (!(distance > 0.0f) || !std::isfinite(distance) || clip.frames.empty()) return time;
    const std::size_t frames = clip.frames.size();
    std::vector<float> w(frames);
    float total = 0.0f;
    for (std::size_t i = 0; i < frames; ++i) {
        w[i] = vertical ? std::fabs(clip.frames[i].delta.z) : std::max(clip.frames[i].delta.x, 0.0f);
        total += w[i];
    }
    const float reference = vertical ? total : clip.horizontal_delta;
    if (total < 0.001f || reference < 0.001f) return time;

    const float duration = clip_duration(clip);
    const float p = wrap_into(time, duration) / clip.frame_time;
    const std::size_t k = std::min(static_cast<std::size_t>(std::floor(p)), frames - 1);
    float before = 0.0f;
    for (std::size_t i = 0; i < k; ++i) before += w[i];

    const float v = distance * total / reference + (p - std::floor(p)) * w[k] + before;
    const float cycles = std::floor(v / total);
    float r = wrap_into(v, total);
    float position = 0.0f;
    for (std::size_t j = 0; j < frames; ++j) {
        if (r < w[j]) {
            position = static_cast<float>(j) + r / w[j];
            break;
        }
        r -= w[j];
    }
    return time + clip.frame_time * std::max(cycles * static_cast<float>(frames) + position - p, 0.0f);
}

void update_animator(Animator& a, float dt, const Player& player, bool run) {
    a.window.restarted.reset();
    if (!(dt > 0.0f) || a.clips.empty()) return;

    // Feet and rope.
    const std::optional<Vec3> remembered = a.last_feet;
    a.last_feet = player.feet;
    float rope_delta = 0.0f;
    if (player.script_motion == ROPE_RIDE) {
        const std::optional<float> length = rope_length_of(player);
        if (length && a.last_rope_length) rope_delta = std::fabs(*length - *a.last_rope_length);
        a.last_rope_length = length;
    } else {
        a.last_rope_length.reset();
    }

    // Displacement.
    Vec3 moved = remembered ? player.feet - *remembered : dt * player.velocity;
    if (length3(moved) > TELEPORT_DISTANCE) moved.x = moved.y = 0.0f;
    const float horizontal = length2(Vec2(moved.x, moved.y));
    const float hs = length2(Vec2(player.velocity.x, player.velocity.y));
    const bool moving = hs > 1.0f && horizontal / dt > 1.0f;

    // Counters.
    const bool jumps_changed = player.jumps != a.jumps;
    const bool landings_changed = player.landings != a.landings;
    a.jumps = player.jumps;
    a.landings = player.landings;

    // Motion.
    const Motion old = a.motion;
    const float old_time = a.time;
    const std::optional<std::size_t> old_clip = a.clip;
    const Motion motion = choose_motion(a, player, run, moving, hs, dt, jumps_changed, landings_changed);
    if (motion != old || jumps_changed || landings_changed) {
        a.previous = a.pose;
        a.previous_offset = a.offset;
        a.transition = 0.0f;
        a.motion = motion;
        a.time = motion == Motion::Takeoff ? 0.25f : 0.0f;
    }

    // Clip.
    const std::size_t clip = std::min(choose_clip(a, motion, player), a.clips.size() - 1);
    const bool changed = !a.hold && (!a.clip || *a.clip != clip);
    if (changed && motion != Motion::Takeoff) {
        a.previous = a.pose;
        a.previous_offset = a.offset;
        a.time = 0.0f;
        a.transition = 0.0f;
    }
    a.clip = clip;
    a.hold = false;

    const SkeletalAnimation& current = a.clips[clip];
    const float duration = clip_duration(current);
    const std::optional<std::size_t> partner = stroke_partner(clip);
    const float cycle = stroke_cycle_length(a.clips, clip);

    // Walk to run (or a change of weapon class) carries the stride phase over.
    const bool hand_over = changed && walking(old) && walking(motion) && old_clip && *old_clip < a.clips.size();
    if (hand_over) {
        const float old_duration = clip_duration(a.clips[*old_clip]);
        if (old_duration > 0.0f) a.time = old_time / old_duration * duration;
    }

    // Target time.
    float to = 0.0f;
    if (player.ledge) {
        to = player.ledge->elapsed;
        if (a.time > to + 0.001f) a.time -= duration;
    } else if (walking(motion)) {
        to = advance_by_stride(current, a.time, horizontal / a.stride_scale, false);
    } else if (motion == Motion::Rope && partner) {
        float total = 0.0f;
        const SkeletalAnimation* pair[] = {&current, &a.clips[std::min(*partner, a.clips.size() - 1)]};
        for (const SkeletalAnimation* c : pair)
            for (const auto& f : c->frames) total += std::fabs(f.delta.z);
        to = a.time + (rope_delta / a.stride_scale) / std::max(total, 0.001f) * cycle;
    } else if (motion == Motion::Climb && player.climb) {
        to = duration * std::clamp(player.climb->elapsed / CLIMB_SECONDS, 0.0f, 1.0f);
    } else {
        to = a.time + dt;
    }

    const bool loops = motion_loops(motion);
    a.window = AnimatorWindow{clip, a.time, to, cycle, current.frame_time, loops, changed && !hand_over};

    if (loops) {
        a.time = cycle > 0.0f ? wrap_into(to, cycle) : 0.0f;
    } else {
        a.time = to >= duration ? duration : to;  // a `to` that is not a number passes through
    }

    a.transition = std::min(a.transition + dt / CROSS_FADE_SECONDS, 1.0f);

    const Pose sampled = partner && *partner < a.clips.size() ? sample_stroke(current, a.clips[*partner], a.time)
                                                              : sample_animation_frame(current, a.time, loops);

    const float s = (3.0f - 2.0f * a.transition) * a.transition * a.transition;
    const float target = motion == Motion::Swim ? SWIM_OFFSET : 0.0f;
    a.offset = a.previous_offset + s * (target - a.previous_offset);
    a.pose = blend_frames(a.previous, sampled, s);
}

void restore_animator(Animator& a, const AnimatorSave& save) {
    a.last_feet = save.last_feet;
    a.last_rope_length = save.last_rope_length;
    a.motion = save.motion;
    a.time = save.time;
    a.transition = save.transition;
    a.previous = save.previous;
    a.pose = save.pose;
    a.jumps = save.jumps;
    a.landings = save.landings;
    a.large = save.large;
    a.offset = save.offset;
    a.previous_offset = save.previous_offset;
    a.clip.reset();
    a.hold = true;
    a.window.restarted.reset();
}

AnimatorSave capture_animator(const Animator& a) {
    return AnimatorSave{a.last_feet, a.last_rope_length, a.motion,  a.time,  a.transition,     a.previous,
                        a.pose,      a.jumps,            a.landings, a.large, a.offset, a.previous_offset};
}

}  // namespace orr
