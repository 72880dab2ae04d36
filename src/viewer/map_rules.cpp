#include "viewer/map_rules.hpp"

#include <vector>

#include "fortress/fortress_objects.hpp"
#include "fortress/spawn_rules.hpp"
#include "levels/garden2/sky_rules.hpp"
#include "levels/garden4/sky_rules.hpp"
#include "levels/grounds1/render_rules.hpp"
#include "levels/grounds1/sky_rules.hpp"
#include "levels/hatter1/sky_rules.hpp"
#include "levels/hatter2/sky_rules.hpp"
#include "levels/hedge1/sky_rules.hpp"
#include "levels/hedge3/sky_rules.hpp"
#include "levels/grounds2/spawn_rules.hpp"
#include "levels/hatter1/render_rules.hpp"
#include "levels/hedge1/render_rules.hpp"
#include "levels/hedge3/render_rules.hpp"
#include "levels/hedge3/spawn_rules.hpp"
#include "levels/keep/render_rules.hpp"
#include "pandemonium/render_rules.hpp"
#include "pool/pool_objects.hpp"
#include "school/school_objects.hpp"
#include "school2/school2_objects.hpp"
#include "village/spawn_rules.hpp"
#include "village/village_objects.hpp"

namespace orr {

namespace {

template <class Rule>
std::vector<Rule> joined(std::initializer_list<std::span<const Rule>> tables) {
    std::vector<Rule> all;
    for (auto table : tables) all.insert(all.end(), table.begin(), table.end());
    return all;
}

}  // namespace

std::span<const MapRenderRules> map_render_rules() {
    static const std::vector<MapRenderRules> RULES = joined<MapRenderRules>(
        {village_render_rules(), pandemonium_render_rules(), fortress_render_rules(), school_render_rules(),
         school2_render_rules(), pool_render_rules(), hatter1_render_rules(), hedge1_render_rules(),
         hedge3_render_rules(), grounds1_render_rules(), keep_render_rules()});
    return RULES;
}

std::span<const SpawnRule> map_spawn_rules() {
    static const std::vector<SpawnRule> RULES = joined<SpawnRule>(
        {hedge3_spawn_rules(), grounds2_spawn_rules(), fortress_spawn_rules(), village_spawn_rules()});
    return RULES;
}

std::span<const SkySequenceRule> map_sky_sequence_rules() {
    static const std::vector<SkySequenceRule> RULES = joined<SkySequenceRule>(
        {hedge1_sky_rules(), hedge3_sky_rules(), garden2_sky_rules(), garden4_sky_rules(), grounds1_sky_rules()});
    return RULES;
}

std::span<const SkyPieceRule> map_sky_piece_rules() {
    static const std::vector<SkyPieceRule> RULES =
        joined<SkyPieceRule>({hatter1_sky_piece_rules(), hatter2_sky_piece_rules()});
    return RULES;
}

DecorationRules map_decoration_rules() { return DecorationRules{}; }

}  // namespace orr
