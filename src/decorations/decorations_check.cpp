#include "decorations/decorations_check.hpp"

#include <cmath>
#include <set>

#include <fmt/format.h>

#include "assets/asset_pack.hpp"
#include "bsp/entity_text.hpp"
#include "core/rotation.hpp"
#include "materials/material.hpp"
#include "materials/texture.hpp"

namespace orr {

Result<void> run_decorations_check(AssetPack& pack, const DecorationRules& rules,
                                   std::optional<DeferredFixture> fixture, const CheckPrint& print) {
    const MaterialTable materials = TRY(load_material_scripts(pack));
    std::uint64_t placements = 0, bound = 0, baked = 0, deferred = 0;
    std::set<std::string, std::less<>> textures;
    for (const std::string& name : list_map_names(pack)) {
        const BspMap map = TRY(read_bsp_map(pack, name));
        const DecorationSet set = TRY(spawn_map_decorations(pack, map, name, rules));
        if (fixture && name == fixture->map) {
            std::optional<std::size_t> at;
            for (std::size_t e = 0; e < map.entities.size() && !at; ++e)
                if (entity_value(map.entities[e], "targetname") == fixture->target) at = e;
            if (!at) return make_error("Missing school pipe fixture");
            const bool is_deferred = std::any_of(set.deferred.begin(), set.deferred.end(),
                                                 [&](const DeferredDecoration& d) { return d.entity_index == *at; });
            const bool is_placed = std::any_of(set.placements.begin(), set.placements.end(),
                                               [&](const DecorationPlacement& p) { return p.entity == *at; });
            if (!is_deferred || is_placed) return make_error("Cinematic pipe appeared at its unattached editor position");
        }
        for (const DecorationPlacement& p : set.placements) {
            const DecorationModel& model = *p.model;
            for (const DecorationSurface& surface : model.surfaces) {
                auto skin = model.skins.find(surface.name);
                if (skin == model.skins.end()) skin = model.skins.find("all");
                if (skin == model.skins.end())
                    return make_error(fmt::format("Missing decoration skin {}/{} {} surface {}", name, p.entity,
                                                  p.model_name, surface.name));
                auto path = resolve_texture_path(pack, model.folder + "/" + skin->second, materials);
                if (!path) path = resolve_texture_path(pack, skin->second, materials);
                if (!path) return make_error("Unresolved decoration skin");
                if (textures.insert(*path).second) TRY(decode_texture_file(pack, *path));
                if (surface.frames)
                    for (const auto& frame : *surface.frames)
                        for (const Vec3& v : frame) {
                            const Vec3 w = p.origin + rotate_vector(p.rotation, p.scale * v);
                            if (!std::isfinite(w.x) || !std::isfinite(w.y) || !std::isfinite(w.z))
                                return make_error("Invalid decoration geometry");
                        }
            }
            const std::string parent = p.id ? fmt::format("Some({})", *p.id) : std::string("None");
            TRY(print(fmt::format("PROP {}/{} {} parent {}\n", name, p.entity, p.model_name, parent)));
            if (p.id) ++bound;
        }
        for (const DeferredDecoration& d : set.deferred)
            TRY(print(fmt::format("DEFER {}/{}: {}\n", name, d.entity_index, d.reason)));
        TRY(print(fmt::format("MAP {}: {} props, {} baked, {} deferred\n", name, set.placements.size(),
                              set.baked_duplicates, set.deferred.size())));
        placements += set.placements.size();
        baked += set.baked_duplicates;
        deferred += set.deferred.size();
    }
    if (placements <= DECORATION_COVERAGE_MINIMUM || bound == 0)
        return make_error("Missing decorative placement coverage");
    return print(fmt::format("PASS decorations: {} placements, {} bound to movers, {} baked duplicates avoided, {} "
                             "scripted placements deferred, {} textures\n",
                             placements, bound, baked, deferred, textures.size()));
}

}  // namespace orr
