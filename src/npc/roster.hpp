// The map's NPC roster as the dialogue's acting sees it: each NPC's name, its
// place and facing, its head angles and its talk state. The NPC framework's
// precache fills it from the map's placements; until it does, a roster starts
// empty and only its map is known.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.hpp"

namespace orr {

struct NpcKind {
    std::string name;
    bool talkable = false;
};

struct NpcRecord {
    std::string name;
    Vec3 origin{0.0f};
    float look_height = 0.0f;  // the look point above the origin
    float facing = 0.0f;       // body yaw, radians
    float rest_yaw = 0.0f;
    Vec2 head{0.0f};           // yaw and pitch relative to the body
    bool talking = false;
    bool speaking = false;
    bool quiet = true;
    float talk_time = 0.0f;
    float talk_clock = 0.0f;   // the second talk timer
    float mouth = 0.0f;
    float busy = 0.0f;
    std::uint32_t kind = 0;    // index into the roster's kinds
};

struct NpcRoster {
    std::vector<NpcRecord> npcs;
    std::vector<NpcKind> kinds;
    bool gvillage = false;
};

// The point head-watch targets and sight lines use.
Vec3 npc_position(const NpcRecord& npc);
bool npc_kind_talkable(const NpcRoster& roster, const NpcRecord& npc);
// The roster of a freshly entered map: no NPC until the precache places them.
NpcRoster empty_npc_roster(std::string_view map);

}  // namespace orr
