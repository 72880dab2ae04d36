#include "school2/school2_objects.hpp"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace orr {

namespace {

bool draws_separately(const MapEntity& entity) { return is_bleach_object(entity) || is_school2_set_piece(entity); }

}  // namespace

bool is_bleach_object(const MapEntity& entity) {
    if (entity_value(entity, "classname") != "script_object") return false;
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

std::span<const MapRenderRules> school2_render_rules() {
    static const MapRenderRules RULES[] = {{.map = "skool2", .draws_separately = draws_separately}};
    return RULES;
}

}  // namespace orr
