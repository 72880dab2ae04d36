#include "render/brush_models.hpp"

#include <algorithm>
#include <charconv>
#include <string>

#include "bsp/map_entity_queries.hpp"
#include "pool/pool_objects.hpp"
#include "school/school_objects.hpp"
#include "village/village_objects.hpp"

namespace orr {

namespace {

bool key_is(const MapEntity& entity, std::string_view key, std::string_view value) {
    auto v = entity_value(entity, key);
    return v && *v == value;
}

bool has_inline_model(const MapEntity& entity) {
    auto model = entity_value(entity, "model");
    return model && model->starts_with('*');
}

}  // namespace

bool is_theatre_picture(const MapEntity& entity) {
    if (!key_is(entity, "classname", "script_object")) return false;
    auto name = entity_value(entity, "targetname");
    return name && name->size() == 12 && name->starts_with("theatre_pic") && (*name)[11] >= '1' && (*name)[11] <= '4';
}

bool is_bleach_object(const MapEntity& entity) {
    if (!key_is(entity, "classname", "script_object")) return false;
    auto name = entity_value(entity, "targetname");
    if (!name || !name->starts_with("bleach")) return false;
    std::string_view number = name->substr(6);
    if (number.starts_with('+')) number.remove_prefix(1);
    if (number.empty() || !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    while (number.size() > 1 && number.front() == '0') number.remove_prefix(1);
    if (number.size() > 2) return false;
    int n = 0;
    std::from_chars(number.data(), number.data() + number.size(), n);
    return n >= 1 && n <= 12;
}

bool is_school2_set_piece(const MapEntity& entity) {
    static constexpr std::string_view NAMES[] = {"t2",          "gym_pend1",   "gym_pend2",     "gym_pend3",
                                                 "jumbo_door1", "jumbo_door2", "boojum_clip",   "exit_portal",
                                                 "floating_plat1", "slamming_door1", "slamming_door2"};
    auto name = entity_value(entity, "targetname");
    return name && std::find(std::begin(NAMES), std::end(NAMES), *name) != std::end(NAMES);
}

bool is_village_moving_object(const MapEntity& entity) {
    auto name = entity_value(entity, "targetname");
    return key_is(entity, "classname", "script_object") && has_inline_model(entity) && name && *name != "hole_clip";
}

bool is_fortress1_moving_object(const MapEntity& entity) {
    return (key_is(entity, "classname", "func_fulcrum") || key_is(entity, "classname", "script_object")) &&
           has_inline_model(entity);
}

bool is_fortress2_moving_object(const MapEntity& entity) {
    return key_is(entity, "classname", "script_object") && has_inline_model(entity);
}

bool is_potears3_object(const MapEntity& entity) { return key_is(entity, "classname", "script_object"); }

bool level_modules_accept_entity(std::string_view map, const MapEntity& entity, const LevelFilters& levels) {
    for (const auto& module : levels.modules) {
        bool matches = module.matches && module.matches(map, std::nullopt);
        if (!matches && levels.campaign_start_spot && module.matches) {
            if (auto spot = levels.campaign_start_spot(map)) matches = module.matches(map, *spot);
        }
        if (matches && module.accepts && module.accepts(map, entity)) return true;
    }
    return false;
}

bool draws_separately(std::string_view map, const MapEntity& entity, const LevelFilters& levels) {
    if (key_is(entity, "classname", "func_door") || key_is(entity, "classname", "func_rope") ||
        key_is(entity, "classname", "func_rotatingdoor"))
        return true;
    bool special = false;
    if (map == "skool1") {
        const SchoolPlatformKind kind = school_platform_kind(entity);
        special = kind == SchoolPlatformKind::Theatre || kind == SchoolPlatformKind::Skip ||
                  is_school_moving_object(entity) || is_theatre_picture(entity);
    } else if (map == "skool2") {
        special = is_bleach_object(entity) || is_school2_set_piece(entity);
    } else if (map == "gvillage") {
        special = is_village_moving_object(entity);
    } else if (map == "potears1") {
        special = is_pool_moving_object(entity);
    } else if (map == "potears3") {
        special = is_potears3_object(entity);
    } else if (map == "fortress1") {
        special = is_fortress1_moving_object(entity);
    } else if (map == "fortress2") {
        special = is_fortress2_moving_object(entity);
    } else if (map == "pandemonium") {
        special = is_pandemonium_moving_object(entity);
    }
    return special || level_modules_accept_entity(map, entity, levels);
}

}  // namespace orr
