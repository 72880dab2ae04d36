// The power poses: while Rage or Tea begins, a fixed full-body sequence plays
// over the character's own animation and fades out at its end.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "core/math.hpp"
#include "skeletal/skeletal.hpp"

namespace orr {

struct AssetPack;

enum class Form : std::uint8_t { Rage, Tea };

struct SequenceStep {
    std::string_view clip;
    float duration = 0.0f;  // 0: as loaded
};

inline constexpr std::array<SequenceStep, 9> RAGE_SEQUENCE{{
    {"ready", 1.55f},
    {"rage_infection_start", 2.6f},
    {"rage_infection_pant", 1.3f},
    {"rage_infection_pant", 1.3f},
    {"rage_infection_rise", 1.0f},
    {"rage_infection_grow", 0.25f},
    {"rage_infection_stand", 1.4f},
    {"ready", 1.55f},
    {"ready", 1.55f},
}};
inline constexpr std::array<SequenceStep, 1> TEA_SEQUENCE{{{"grasshoppertea", 0.0f}}};
inline constexpr float RAGE_SEQUENCE_SECONDS = 12.5f;
inline constexpr float POWER_AGE_LIMIT = 60.0f;

struct PowerPose {
    std::vector<Transform> pose;
    float age = 0.0f;
    float weight = 0.0f;
    bool performing = false;
    bool initialized = false;
    std::optional<Form> form;
    std::map<std::string, SkeletalAnimation, std::less<>> clips;
};

Result<PowerPose> load_power_pose(AssetPack& pack, const SkeletalDefinition& definition, std::uint32_t bone_count);
void update_power_pose(PowerPose& state, float dt, bool active, bool all_joints, std::vector<Transform>& target,
                       const std::vector<bool>& joint_mask);
std::vector<Transform> sample_power_pose(const PowerPose& state, Form form, float time);
// The whole sequence of a form (the Tea clip as loaded).
float power_sequence_seconds(const PowerPose& state, Form form);

}  // namespace orr
