#include "power_pose/power_pose.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include <fmt/format.h>

#include "assets/asset_pack.hpp"
#include "core/rotation.hpp"
#include "skeletal/pose.hpp"

namespace orr {

namespace {

std::span<const SequenceStep> sequence_of(Form form) {
    if (form == Form::Rage) return RAGE_SEQUENCE;
    return TEA_SEQUENCE;
}

float duration_of(const SkeletalAnimation& clip) { return static_cast<float>(clip.frames.size()) * clip.frame_time; }

const SkeletalAnimation* clip_named(const PowerPose& state, std::string_view name) {
    auto it = state.clips.find(name);
    return it == state.clips.end() ? nullptr : &it->second;
}

}  // namespace

Result<PowerPose> load_power_pose(AssetPack& pack, const SkeletalDefinition& definition, std::uint32_t bone_count) {
    PowerPose state;
    for (std::span<const SequenceStep> sequence : {std::span<const SequenceStep>(RAGE_SEQUENCE),
                                                   std::span<const SequenceStep>(TEA_SEQUENCE)}) {
        for (const SequenceStep& step : sequence) {
            if (state.clips.contains(step.clip)) continue;
            auto alias = definition.animations.find(step.clip);
            if (alias == definition.animations.end())
                return make_error(fmt::format("Missing power-up animation {}", step.clip));
            const std::vector<std::uint8_t> bytes =
                TRY(read_asset_bytes(pack, fmt::format("{}/{}", definition.path, alias->second)));
            state.clips.emplace(std::string(step.clip), TRY(parse_skan_animation_strict(bytes, bone_count)));
        }
    }
    for (const SequenceStep& step : RAGE_SEQUENCE) {
        if (!(std::fabs(duration_of(*clip_named(state, step.clip)) - step.duration) < 0.001f))
            return make_error(fmt::format("Rage scene/clip clock mismatch: {}", step.clip));
    }
    state.initialized = true;
    return state;
}

float power_sequence_seconds(const PowerPose& state, Form form) {
    float total = 0.0f;
    for (const SequenceStep& step : sequence_of(form))
        if (const SkeletalAnimation* clip = clip_named(state, step.clip)) total += duration_of(*clip);
    return total;
}

std::vector<Transform> sample_power_pose(const PowerPose& state, Form form, float time) {
    const std::span<const SequenceStep> sequence = sequence_of(form);
    std::size_t position = 0;
    const SkeletalAnimation* clip = nullptr;
    float d = 0.0f;
    for (; position < sequence.size(); ++position) {
        clip = clip_named(state, sequence[position].clip);
        if (!clip) return {};
        d = duration_of(*clip);
        if (time < d || position + 1 == sequence.size()) break;
        time -= d;
    }
    std::vector<Transform> pose = sample_animation_frame(*clip, time, false);
    if (form != Form::Rage || position == 0) return pose;

    const float w = std::min(0.4f * d, 0.15f);
    const float f = std::min(std::max(time / w, 0.0f), 1.0f);
    const float g = f * f * (3.0f - 2.0f * f);
    if (!(g < 1.0f)) return pose;
    const SkeletalAnimation* before = clip_named(state, sequence[position - 1].clip);
    if (!before) return pose;
    const std::vector<Transform> last = sample_animation_frame(*before, duration_of(*before), false);
    const std::size_t n = std::min(last.size(), pose.size());
    for (std::size_t i = 0; i < n; ++i) pose[i] = quat_slerp(last[i], pose[i], g);
    return pose;
}

void update_power_pose(PowerPose& state, float dt, bool active, bool all_joints, std::vector<Transform>& target,
                       const std::vector<bool>& joint_mask) {
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    if (!active) state.performing = false;
    const float r = dt / 0.15f;
    if (!state.form) {
        state.weight = state.performing ? std::min(state.weight + r, 1.0f) : std::max(state.weight - r, 0.0f);
    } else {
        state.age = std::min(state.age + dt, POWER_AGE_LIMIT);
        const float total = power_sequence_seconds(state, *state.form);
        if (state.age >= total) {
            state.performing = false;
            state.weight = std::max(state.weight - r, 0.0f);
        } else if (state.performing) {
            state.pose = sample_power_pose(state, *state.form, state.age);
            state.weight = std::min(state.weight + r, 1.0f);
        } else {
            state.weight = std::max(state.weight - r, 0.0f);
        }
    }
    if (!active) state.weight = 0.0f;
    if (state.weight == 0.0f) return;
    const std::size_t n = std::min(state.pose.size(), target.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (!all_joints && !(i < joint_mask.size() && joint_mask[i])) continue;
        target[i] = quat_slerp(target[i], state.pose[i], state.weight);
    }
}

}  // namespace orr
