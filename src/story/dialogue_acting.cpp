#include "story/dialogue_acting.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "collision/box_trace.hpp"
#include "core/rotation.hpp"

namespace orr::story {

namespace {

constexpr float PI_F = 3.14159265358979f;
constexpr float TWO_PI_F = 2.0f * PI_F;

bool usable(float dt) { return std::isfinite(dt) && dt > 0.0f; }

bool is_zurod(std::string_view speaker) { return speaker == "zurod" || speaker == "player" || speaker == "fakeplayer"; }

const DialogueLine* current_line(const StoryRuntime& story) {
    if (!story.current || story.line >= story.current->lines.size()) return nullptr;
    return &story.current->lines[story.line];
}

// The difference b - a brought into -pi..pi.
float angle_difference(float a, float b) {
    float d = std::fmod(b - a + PI_F, TWO_PI_F);
    if (d < 0.0f) d += TWO_PI_F;
    return d - PI_F;
}

Vec2 head_goal(const NpcRecord& npc, Vec3 target) {
    const Vec3 world = target - npc_position(npc);
    const float c = std::cos(-npc.facing);
    const float s = std::sin(-npc.facing);
    const Vec3 local(world.x * c - world.y * s, world.x * s + world.y * c, world.z);
    const float squared = local.x * local.x + local.y * local.y + local.z * local.z;
    if (!std::isfinite(squared) || squared <= 0.01f) return Vec2(0.0f);
    const float yaw = std::clamp(std::atan2(local.y, local.x), -HEAD_YAW_LIMIT, HEAD_YAW_LIMIT);
    const float horizontal = std::sqrt(local.x * local.x + local.y * local.y);
    const float pitch = -std::clamp(std::atan2(local.z, horizontal), -HEAD_PITCH_LIMIT, HEAD_PITCH_LIMIT);
    return Vec2(yaw, pitch);
}

}  // namespace

void update_npc_dialogue_acting(NpcRoster& roster, const StoryRuntime& story, float dt, const CollisionWorld& world,
                                Vec3 player) {
    std::vector<std::string_view> speakers;
    if (story.current)
        for (const DialogueLine& line : story.current->lines) speakers.push_back(line.speaker);
    const DialogueLine* line = current_line(story);
    std::map<std::string_view, Vec3, std::less<>> look_points;
    for (const NpcRecord& npc : roster.npcs) look_points.insert_or_assign(npc.name, npc_position(npc));
    const bool live = usable(dt);
    const float w = live ? 1.0f - std::exp(-6.0f * dt) : 0.0f;

    for (NpcRecord& npc : roster.npcs) {
        std::optional<Vec3> target;
        if (line) {
            if (const auto watch = line->headwatch.find(npc.name); watch != line->headwatch.end()) {
                if (is_zurod(watch->second)) {
                    target = player;
                } else if (const auto other = look_points.find(watch->second); other != look_points.end()) {
                    target = other->second;
                }
            }
        }
        if (live) {
            const Vec2 goal = target ? head_goal(npc, *target) : Vec2(0.0f);
            npc.head += (goal - npc.head) * w;
        }

        npc.talking = std::ranges::find(speakers, std::string_view(npc.name)) != speakers.end();
        if (npc.talking && roster.gvillage && npc_kind_talkable(roster, npc)) npc.busy = std::max(npc.busy, 1.0f);

        const bool speaking = line && line->speaker == npc.name;
        if (speaking != npc.speaking) {
            npc.speaking = speaking;
            npc.quiet = !speaking;
            npc.talk_time = 0.0f;
            npc.talk_clock = 0.0f;
        }
        const std::string_view own[] = {npc.name};
        npc.mouth = current_mouth_value(story, own);

        if (npc.talking) {
            if (live) npc.talk_time += dt;
            turn_npc_toward(npc, dt, world, player, true);
        }
    }
}

void turn_npc_toward(NpcRecord& npc, float dt, const CollisionWorld& world, Vec3 point, bool wide) {
    if (!usable(dt)) return;
    const Vec3 from = npc_position(npc);
    const Vec3 d = point - from;
    const float horizontal = d.x * d.x + d.y * d.y;
    if (!(horizontal >= 0.01f)) return;
    const float range = wide ? 1200.0f : 400.0f;
    float wanted = wide ? npc.facing : npc.rest_yaw;
    if (d.x * d.x + d.y * d.y + d.z * d.z <= range * range) {
        const Trace sight = trace_box(world, point, from, Vec3(0.5f));
        if (sight.fraction == 1.0f && !sight.start_solid) wanted = std::atan2(d.y, d.x);
    }
    const float step = NPC_TURN_RATE * dt;
    npc.facing += std::clamp(angle_difference(npc.facing, wanted), -step, step);
}

void zurod_talk_clip(ActingState& acting, const StoryRuntime& story) {
    acting.requested_gesture.reset();
    const DialogueLine* line = current_line(story);
    if (!line || !is_zurod(line->speaker)) return;
    const bool gnomes = std::ranges::any_of(
        story.current->lines, [](const DialogueLine& l) { return l.speaker.find("gnome") != std::string::npos; });
    const std::uint64_t count = gnomes ? 3 : 4;
    std::uint64_t h = 0;
    for (const char c : line->voice) h = h * 31 + static_cast<unsigned char>(c);
    acting.requested_gesture = fmt::format("{}{:02}", gnomes ? "talk_gnomes_" : "talk_", h % count + 1);
}

}  // namespace orr::story
