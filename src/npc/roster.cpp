#include "npc/roster.hpp"

namespace orr {

Vec3 npc_position(const NpcRecord& npc) { return npc.origin + Vec3(0.0f, 0.0f, npc.look_height); }

bool npc_kind_talkable(const NpcRoster& roster, const NpcRecord& npc) {
    return npc.kind < roster.kinds.size() && roster.kinds[npc.kind].talkable;
}

NpcRoster empty_npc_roster(std::string_view map) {
    NpcRoster roster;
    roster.gvillage = map == "gvillage";
    return roster;
}

}  // namespace orr
