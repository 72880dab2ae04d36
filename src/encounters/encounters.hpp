// The world's encounter list: scripted creature groups placed by a map that
// live outside the NPC roster. Their clips load from their model definition,
// a world event can mark one defeated, and the visible ones are drawn every
// frame with the clip that fits their state.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "assets/asset_pack.hpp"
#include "core/error.hpp"
#include "core/math.hpp"
#include "npc/actor_drawing.hpp"
#include "skeletal/skeletal.hpp"

namespace orr {

inline constexpr std::uint8_t ENCOUNTER_RESIDENT = 2;
inline constexpr std::uint8_t ENCOUNTER_FLIER = 3;
inline constexpr std::string_view THEATRE_GUARD_PREFIX = "play_guard";

// A model attached to a member, drawn with +Z along its direction.
struct AttachedModel {
    std::string model;
    Vec3 position{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};
    float time = 0.0f;
};

struct EncounterMember {
    std::uint8_t kind = 0;
    std::string name;
    bool visible = false;
    bool active = false;
    Vec3 position{0.0f};
    float yaw = 0.0f;
    float clock = 0.0f;
    float health = 0.0f;
    bool dead = false;
    // 1 attack scream, 2 pain, 3 death, anything else flying.
    std::uint8_t death_cause = 0;
    // Kinds 0 and 1 and kind 3 keep their own defeated flags.
    bool defeated = false;
    bool flier_defeated = false;
    std::uint8_t scene_state = 0;
    std::vector<AttachedModel> attached;
};

struct EncounterList {
    std::vector<EncounterMember> members;
    std::set<std::string, std::less<>> defeated;
    // When a dying flier's death turns from its first part to its second.
    float part_switch_time = 0.0f;
    // The latest time of the frozen death pose.
    float frozen_limit = 0.0f;
};

// A clip the member plays through the NPC framework's actor drawing.
struct EncounterClip {
    std::string clip;
    float time = 0.0f;
    bool loop = false;
    float opacity = 1.0f;
};
// Drawn by the framework's resident/guard state chooser, or its death and pain chooser.
struct ResidentStateDraw {};
struct DeathOrPainDraw {};
using EncounterDraw = std::variant<EncounterClip, ResidentStateDraw, DeathOrPainDraw>;

// The world's flags that drawing reads.
struct EncounterFrame {
    bool theatre_guards = false;
};

// One attached model's draw, as the effect renderer takes it.
struct AttachedModelDraw {
    std::string model;
    Quat rotation = QUAT_IDENTITY;
    Vec3 position{0.0f};
    float time = 0.0f;
    float scale = 1.0f;
};

struct EncounterDrawing {
    ActorDrawList actors;
    std::vector<AttachedModelDraw> attached;
};

// The clip `clip` of the definition's animation list, for the skeleton's bones.
Result<SkeletalAnimation> load_encounter_clip(AssetPack& pack, const SkeletalDefinition& definition,
                                              const Skeleton& skeleton, std::string_view clip);

// `member` indexes the list; an index outside it is ignored.
void mark_encounter_member_defeated(EncounterList& list, std::size_t member);

// What a visible, active member shows this frame.
EncounterDraw choose_encounter_draw(const EncounterMember& member, const EncounterList& list,
                                    const EncounterFrame& frame);

// Turns +Z onto `direction`.
Quat attachment_rotation(Vec3 direction);

void draw_encounter_members(const EncounterList& list, const EncounterFrame& frame, EncounterDrawing& drawing);

}  // namespace orr
