#include "encounters/encounters.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/core.h>

#include "core/text.hpp"

namespace orr {

namespace {

constexpr float AXIS_TOLERANCE = 0.99999976f;
constexpr float FROZEN_FADE_END = 2.5f;
constexpr float DYING_FADE_SECONDS = 1.4f;

bool is_theatre_guard(const EncounterMember& member) {
    return member.name.size() >= 10 && member.name.starts_with(THEATRE_GUARD_PREFIX);
}

EncounterClip flier_clip(const EncounterMember& member, const EncounterList& list) {
    const float t = member.clock;
    const float s = list.part_switch_time;
    if (member.dead) {
        return {"death_frozen", std::min(t, list.frozen_limit), false, std::clamp(FROZEN_FADE_END - t, 0.0f, 1.0f)};
    }
    EncounterClip clip;
    switch (member.death_cause) {
        case 1:
            clip = {"attack_scream", t, false};
            break;
        case 2:
            clip = {"pain1", t, false};
            break;
        case 3:
            clip = s > t ? EncounterClip{"death_part01", t, false} : EncounterClip{"death_part02", t - s, true};
            break;
        default:
            clip = {"fly", t, true};
            break;
    }
    clip.opacity = member.health <= 0.0f ? 1.0f - std::min(std::max((t - s) / DYING_FADE_SECONDS, 0.0f), 1.0f) : 1.0f;
    return clip;
}

}  // namespace

Result<SkeletalAnimation> load_encounter_clip(AssetPack& pack, const SkeletalDefinition& definition,
                                              const Skeleton& skeleton, std::string_view clip) {
    const auto found = definition.animations.find(ascii_lower(clip));
    // Callers ask only for listed clips.
    if (found == definition.animations.end()) return Error(fmt::format("Missing encounter clip {}", clip));
    const std::vector<std::uint8_t> bytes =
        TRY(read_asset_bytes(pack, fmt::format("{}/{}", definition.path, found->second)));
    return parse_skan_animation_strict(bytes, static_cast<std::uint32_t>(skeleton.bones.size()));
}

void mark_encounter_member_defeated(EncounterList& list, std::size_t index) {
    if (index >= list.members.size()) return;
    EncounterMember& member = list.members[index];
    list.defeated.insert(member.name);
    if (member.kind == ENCOUNTER_FLIER) member.flier_defeated = true;
    if (member.kind == 0 || member.kind == 1) member.defeated = true;
}

EncounterDraw choose_encounter_draw(const EncounterMember& member, const EncounterList& list,
                                    const EncounterFrame& frame) {
    if (member.kind == ENCOUNTER_RESIDENT) {
        if (is_theatre_guard(member) && member.scene_state == 2 && frame.theatre_guards) {
            return EncounterClip{"run", member.clock, true, 1.0f};
        }
        return ResidentStateDraw{};
    }
    if (member.kind == ENCOUNTER_FLIER) return flier_clip(member, list);
    return DeathOrPainDraw{};
}

Quat attachment_rotation(Vec3 direction) {
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (!(length > 0.0f) || !std::isfinite(length)) return QUAT_IDENTITY;
    const Vec3 d = direction / length;
    if (d.z > AXIS_TOLERANCE) return QUAT_IDENTITY;
    if (d.z < -AXIS_TOLERANCE) return quat_xyzw(1.0f, 0.0f, 0.0f, 0.0f);
    // The shorter arc from +Z: axis +Z x d, w = 1 + cos.
    const float x = -d.y, y = d.x, w = 1.0f + d.z;
    const float n = std::sqrt(x * x + y * y + w * w);
    return quat_xyzw(x / n, y / n, 0.0f, w / n);
}

void draw_encounter_members(const EncounterList& list, const EncounterFrame& frame, EncounterDrawing& drawing) {
    for (const EncounterMember& member : list.members) {
        if (!member.visible || !member.active) continue;
        const EncounterDraw draw = choose_encounter_draw(member, list, frame);
        if (const auto* clip = std::get_if<EncounterClip>(&draw)) {
            play_actor_animation(drawing.actors, member.name, clip->clip, clip->time, clip->loop, member.position,
                                 member.yaw, clip->opacity);
        } else if (std::holds_alternative<ResidentStateDraw>(draw)) {
            select_npc_death_clip(drawing.actors, member.name, member.position, member.yaw);
        } else {
            pick_death_animation(drawing.actors, member.name, member.position, member.yaw);
        }
        if (member.kind != ENCOUNTER_RESIDENT) continue;
        for (const AttachedModel& model : member.attached) {
            drawing.attached.push_back(
                {model.model, attachment_rotation(model.direction), model.position, model.time, 1.0f});
        }
    }
}

}  // namespace orr
