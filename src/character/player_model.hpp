// The playable character: Zurod's model definition, skeleton, locomotion
// clips and skins loaded into one live record that her frame update animates
// and the character pipeline draws.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "animation_events/animation_events.hpp"
#include "character/acting_state.hpp"
#include "character/animator.hpp"
#include "character/character_pipeline.hpp"
#include "core/error.hpp"
#include "footing/footing.hpp"
#include "platform/gpu.hpp"
#include "power_pose/power_pose.hpp"
#include "render/draw_stages.hpp"
#include "skeletal/skeletal.hpp"
#include "weapons/weapon_state.hpp"

namespace orr {

struct AssetPack;

inline constexpr std::string_view ZUROD_DEFINITION = "models/zurod.tik";
inline constexpr std::array<std::string_view, 3> ZUROD_TAGS{"tag_weapon", "tag_ball_linked", "tag_ball_free"};
inline constexpr std::string_view UPPER_BODY_BONE = "Bip01 Spine";

// The first-person bob.
struct ViewModelBob {
    float phase = 0.0f;
    Vec3 bob = Vec3(0.0f);
    bool operator==(const ViewModelBob&) const = default;
};

struct PlayerModel {
    Skeleton skeleton;
    // One per skeleton surface; empty for a hidden one.
    std::vector<std::optional<MeshSurface>> surfaces;
    std::vector<std::shared_ptr<const StageTextureSet>> stage_materials;
    std::vector<bool> upper_body;
    Animator animator;
    WeaponState weapons;
    ActingState acting;
    FootPlacement footing;
    FootOffsets foot_offsets;
    PowerPose power_pose;
    WeaponViewModel view_model;
    SharedPipeline pipeline;
    AnimationEvents animation_events;
    std::uint32_t tag_weapon = 0;
    std::uint32_t tag_ball_linked = 0;
    std::uint32_t tag_ball_free = 0;
    std::array<Transform, 3> anchors{};
    float scale = 1.0f;
    float facing = 0.0f;
    // The facial clock: seconds of drawn frames, what the eye blink reads.
    float face_time = 0.0f;
    ViewModelBob viewmodel;
};

Result<SkeletalDefinition> load_zurod_definition(AssetPack& pack);
Result<PlayerModel> load_player_model(AssetPack& pack, platform::Gpu& gpu, bool second_player);

// The spine bone and every bone below it; a root bone and anything outside
// that subtree is not (parents come before their bones).
std::vector<bool> upper_body_flags(const Skeleton& skeleton);

}  // namespace orr
