#include "village/spawn_rules.hpp"

namespace orr {

namespace {

std::optional<SpawnPoint> at_the_cat(const BspMap& map) {
    if (!has_thread(map, "Gvillage_RabbitHole_Start")) return std::nullopt;
    return spawn_above(find_named_entity(map, "zurod_cat_talk1"), 0.0f);
}

}  // namespace

std::span<const SpawnRule> village_spawn_rules() {
    static const SpawnRule RULES[] = {{.place = at_the_cat}};
    return RULES;
}

}  // namespace orr
