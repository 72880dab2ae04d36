#include "decorations/map_decorations.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

#include <fmt/format.h>

#include "assets/asset_pack.hpp"
#include "bsp/entity_placements.hpp"
#include "bsp/entity_text.hpp"
#include "bsp/entity_values.hpp"
#include "core/rotation.hpp"
#include "core/text.hpp"
#include "decorations/baked_geometry.hpp"
#include "decorations/decoration_definition.hpp"
#include "decorations/prop.hpp"
#include "decorations/script_statements.hpp"

namespace orr {

namespace {

constexpr std::string_view CLASS_PREFIXES[] = {"ambient_", "lamp_",   "bust_",   "statue_", "skool_",         "mushroom_",
                                               "garden_",  "hedge_",  "chess_",  "tears_natural_", "utemple_kelp"};
constexpr std::string_view CLASS_NAMES[] = {"script_model",       "gnome_plant",        "tower_blowface",
                                            "tears_painting",     "hatter_candle_huge", "hatter_teapot_huge",
                                            "utemple_fountain02"};
constexpr std::string_view STEM_EXCLUDED[] = {
    "lever",        "key_skeleton",         "leaf_ride",           "lilypad",           "globepuzzle",
    "beakerhand",   "obj_bitterbook",       "star",                "tart",              "taffy",
    "lollypop",     "lolly_seed",           "condenser",           "altar_eyestaff_eye", "obj_door_machine01",
    "obj_door_machine02", "altar_eyestaff_blade", "altar_eyestaff_staff"};
constexpr std::string_view ALLOWED_METHODS[] = {"anim", "bind", "solid", "notsolid", "noshadow", "stationary",
                                                "rendereffects"};
constexpr std::uint32_t DIFFICULTY_BITS = 0x700;

bool one_of(std::string_view s, std::span<const std::string_view> list) {
    return std::find(list.begin(), list.end(), s) != list.end();
}
bool starts_with_one_of(std::string_view s, std::span<const std::string_view> list) {
    return std::any_of(list.begin(), list.end(), [&](std::string_view p) { return s.starts_with(p); });
}

std::optional<std::string> model_stem(const MapEntity& entity) {
    const auto model = entity_value(entity, "model");
    if (!model) return std::nullopt;
    std::string s(*model);
    for (char& c : s) c = c == '\\' ? '/' : ascii_lower(c);
    if (s.starts_with("models/")) s.erase(0, 7);
    if (s.size() < 4 || !s.ends_with(".tik")) return std::nullopt;
    s.resize(s.size() - 4);
    return s;
}

// Leaves out on the stem alone; accepted waterfalls skip the class filter.
enum class StemVerdict { LeaveOut, CheckClass, Accept };
StemVerdict first_stem_filter(std::string_view s) {
    if (s.starts_with("c_") || s.starts_with("w_") || s.starts_with("prj_") || s.starts_with("gb_"))
        return StemVerdict::LeaveOut;
    if (s.size() >= 5 && s.starts_with("zurod")) return StemVerdict::LeaveOut;
    if (s == "null" || s == "mock_shell_zurod" || s == "crying_zurod" || s == "func_spline") return StemVerdict::LeaveOut;
    if (s.starts_with("fx_"))
        return s.starts_with("fx_waterfall_") || s.starts_with("fx_wfall_face") ? StemVerdict::Accept
                                                                                 : StemVerdict::LeaveOut;
    return StemVerdict::CheckClass;
}

std::optional<std::uint64_t> inline_model_of(std::string_view value, std::size_t model_count) {
    if (!value.starts_with('*')) return std::nullopt;
    value.remove_prefix(1);
    if (value.starts_with('+')) value.remove_prefix(1);
    if (value.empty()) return std::nullopt;
    std::uint64_t n = 0;
    const auto r = std::from_chars(value.data(), value.data() + value.size(), n);
    if (r.ec != std::errc() || r.ptr != value.data() + value.size() || n >= model_count) return std::nullopt;
    return n;
}

struct CachedModel {
    std::shared_ptr<const DecorationModel> model;
    Vec3 origin{0.0f};
    float scale = 1.0f;
};

}  // namespace

Transform relative_transform(const Transform& child, const Transform& parent) {
    const Quat inverse = quat_xyzw(-parent.rotation.x, -parent.rotation.y, -parent.rotation.z, parent.rotation.w);
    return Transform{quat_product(inverse, child.rotation),
                     rotate_vector(inverse, child.translation - parent.translation)};
}

std::uint32_t decoration_spawnflags(const MapEntity& entity) {
    auto text = entity_value(entity, "spawnflags");
    if (!text) return 0;
    std::string_view v = *text;
    if (v.starts_with('+')) v.remove_prefix(1);
    std::uint32_t flags = 0;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), flags);
    if (v.empty() || r.ec != std::errc() || r.ptr != v.data() + v.size()) return 0;
    return flags;
}

Result<DecorationSet> spawn_map_decorations(AssetPack& pack, const BspMap& map, std::string_view map_name,
                                            const DecorationRules& rules) {
    const ScriptStatements statements = TRY(collect_script_statements(pack, map_name));
    const DecorationMapRule* rule = nullptr;
    for (const DecorationMapRule& r : rules.maps)
        if (r.map == map_name) rule = &r;
    std::map<std::uint64_t, BakedGeometryIndex> indexes;
    indexes.emplace(0, build_baked_geometry_index(map, 0));
    std::map<std::pair<std::string, std::optional<std::string>>, CachedModel> cache;
    const std::uint32_t difficulty_bit = 1u << std::min<std::uint32_t>(8 + map.difficulty, 10);

    DecorationSet out;
    for (std::size_t i = 0; i < map.entities.size(); ++i) {
        const MapEntity& entity = map.entities[i];
        const auto stem_found = model_stem(entity);
        if (!stem_found) continue;
        const std::string& stem = *stem_found;
        const std::string class_name = ascii_lower(entity_value(entity, "classname").value_or(""));
        const StemVerdict verdict = first_stem_filter(stem);
        if (verdict == StemVerdict::LeaveOut) continue;
        if (verdict == StemVerdict::CheckClass && !starts_with_one_of(class_name, CLASS_PREFIXES) &&
            !one_of(class_name, CLASS_NAMES))
            continue;
        const std::string target(entity_value(entity, "targetname").value_or(""));
        if (one_of(stem, STEM_EXCLUDED)) continue;
        if (rule && rule->excludes && rule->excludes(entity, stem, target)) continue;
        if (entity_value(entity, "make_static") == "1") {
            ++out.baked_duplicates;
            continue;
        }
        const std::uint32_t flags = decoration_spawnflags(entity);
        if (flags & difficulty_bit) continue;

        std::vector<ScriptStatement> own;
        if (auto found = statements.find(target); found != statements.end()) own = found->second;
        std::optional<Quat> fixed_rotation;
        if (rule && rule->fixed_rotation && target == rule->fixed_rotation->target) {
            const auto& fixed = *rule->fixed_rotation;
            std::erase_if(own, [&](const ScriptStatement& s) { return s.method == fixed.method && s.argument == fixed.argument; });
            fixed_rotation = fixed.rotation;
        }
        bool exempt = false;
        const bool other_flags = (flags & ~DIFFICULTY_BITS) != 0;
        auto defer = [&](std::string_view reason) { out.deferred.push_back({i, std::string(reason)}); };
        if (stem.find("sky") != std::string::npos) {
            if (other_flags) {
                defer(DEFER_SCRIPTED);
                continue;
            }
            exempt = true;
        } else if (other_flags) {
            defer(DEFER_SCRIPTED);
            continue;
        } else if (stem == "bookstacks") {
            exempt = true;
        } else if (std::any_of(own.begin(), own.end(),
                               [](const ScriptStatement& s) { return !one_of(s.method, ALLOWED_METHODS); })) {
            defer(DEFER_SCRIPTED);
            continue;
        }

        const auto origin_text = entity_value(entity, "origin");
        const auto origin = origin_text ? parse_entity_vector(*origin_text) : std::nullopt;
        if (!origin) continue;
        Transform pose{fixed_rotation.value_or(entity_placement(entity).rotation), *origin};

        std::set<std::string> bind_targets;
        for (const ScriptStatement& s : own) {
            if (s.method != "bind") continue;
            std::string_view t = trim_ascii_space(s.argument);
            while (t.starts_with('$')) t.remove_prefix(1);
            bind_targets.emplace(t);
        }
        std::optional<std::uint64_t> parent_model;
        if (!bind_targets.empty()) {
            const MapEntity* parent = nullptr;
            std::size_t named = 0;
            if (bind_targets.size() == 1)
                for (const MapEntity& e : map.entities)
                    if (entity_value(e, "targetname") == *bind_targets.begin()) {
                        parent = &e;
                        ++named;
                    }
            if (named != 1) {
                defer(DEFER_BINDING);
                continue;
            }
            const auto parent_class = entity_value(*parent, "classname");
            bool accepted = parent_class == "func_door" || parent_class == "func_rotatingdoor";
            if (!accepted) {
                if (rule && rule->moves_parent) accepted = rule->moves_parent(*parent);
                else if (!rule && rules.level_module_claims) accepted = rules.level_module_claims(map_name, *parent);
            }
            if (!accepted) {
                defer(DEFER_BINDING);
                continue;
            }
            const auto model_value = entity_value(*parent, "model");
            const auto number = model_value ? inline_model_of(*model_value, map.models.size()) : std::nullopt;
            if (!number) {
                defer(DEFER_NOT_INLINE);
                continue;
            }
            const auto parent_origin_text = entity_value(*parent, "origin");
            const auto parent_origin = parent_origin_text ? parse_entity_vector(*parent_origin_text) : std::nullopt;
            if (!parent_origin) return make_error("Missing decoration parent origin");
            pose = relative_transform(pose, Transform{entity_placement(*parent).rotation, *parent_origin});
            parent_model = *number;
        }

        std::optional<std::string> animation;
        if (rule && rule->ambient_animation) animation = rule->ambient_animation(entity);
        if (!animation)
            if (const auto anim = entity_value(entity, "anim")) animation = std::string(*anim);
        if (!animation) {
            std::set<std::string> anims;
            for (const ScriptStatement& s : own)
                if (s.method == "anim") anims.insert(s.argument);
            if (anims.size() >= 2) {
                defer(DEFER_ANIMATION);
                continue;
            }
            if (anims.size() == 1) animation = *anims.begin();
        }

        const auto key = std::make_pair(stem, animation);
        auto cached = cache.find(key);
        if (cached == cache.end()) {
            const auto bytes = TRY(read_asset_bytes(pack, fmt::format("models/{}.tik", stem)));
            const DecorationDefinition definition =
                TRY(scan_decoration_definition(decode_utf8_lossy(std::span<const std::uint8_t>(bytes))));
            if (definition.hidden) {
                defer(DEFER_HIDDEN);
                continue;
            }
            auto prop = load_animated_prop(pack, stem, animation ? animation : definition.animation);
            if (!prop) return std::move(prop).error().context(fmt::format("Decoration {}/{}: {}", map_name, i, stem));
            DecorationModel model = TRY(prop_decoration_model(*prop));
            if (!model.skins.empty() &&
                std::all_of(model.skins.begin(), model.skins.end(),
                            [&](const auto& e) { return e.second == model.skins.begin()->second; }))
                model.skins.emplace("all", model.skins.begin()->second);
            std::erase_if(model.surfaces,
                          [&](const DecorationSurface& s) { return definition.hidden_surfaces.contains(s.name); });
            cached = cache.emplace(key, CachedModel{std::make_shared<const DecorationModel>(std::move(model)),
                                                    definition.origin, prop->definition.scale})
                         .first;
        }

        float s = 1.0f;
        if (const auto scale_text = entity_value(entity, "scale"))
            if (const auto v = parse_entity_float(*scale_text)) s = *v;
        if (!(s > 0.0f) || !(s <= 100.0f)) return make_error(fmt::format("Invalid decoration scale {}/{}", map_name, i));

        DecorationPlacement placement;
        placement.id = parent_model;
        placement.entity = i;
        placement.model_name = stem;
        placement.script_exempt = exempt;
        placement.rotation = pose.rotation;
        placement.origin = pose.translation + rotate_vector(pose.rotation, s * cached->second.origin);
        placement.scale = s * cached->second.scale;
        placement.model = cached->second.model;

        const std::uint64_t index_number = parent_model.value_or(0);
        auto index = indexes.find(index_number);
        if (index == indexes.end())
            index = indexes.emplace(index_number, build_baked_geometry_index(map, static_cast<std::uint32_t>(index_number))).first;
        if (is_baked_duplicate(index->second, placement, *placement.model)) {
            ++out.baked_duplicates;
            continue;
        }
        out.placements.push_back(std::move(placement));
    }
    return out;
}

}  // namespace orr
