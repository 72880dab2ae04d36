#include "render/sky_origin.hpp"

#include "assets/asset_pack.hpp"
#include "bsp/entity_values.hpp"
#include "core/text.hpp"
#include "materials/material.hpp"

namespace orr {

namespace {

std::optional<Vec3> origin_of(const MapEntity& entity) {
    auto origin = entity_value(entity, "origin");
    if (!origin) return std::nullopt;
    return parse_entity_vector(*origin);
}

}  // namespace

SkyOriginNames scan_sky_origin_names(std::string_view script) {
    SkyOriginNames names;
    constexpr std::string_view EFFECTS = ".rendereffects";
    for (const auto& tokens : split_material_lines(script)) {
        std::string joined;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (i) joined += ' ';
            joined += tokens[i];
        }
        const auto at = joined.find(EFFECTS);
        if (at == std::string::npos) continue;
        if (ascii_lower(std::string_view(joined).substr(at + EFFECTS.size())).find("+skyorigin") == std::string::npos)
            continue;
        const std::string_view before = trim_ascii_space(std::string_view(joined).substr(0, at));
        if (before.starts_with('$')) names.emplace(before.substr(1));
    }
    return names;
}

std::vector<Vec3> collect_sky_origin_candidates(std::span<const MapEntity> entities, const SkyOriginNames& names) {
    std::vector<Vec3> out;
    for (const auto& entity : entities) {
        auto classname = entity_value(entity, "classname");
        auto targetname = entity_value(entity, "targetname");
        const bool wanted = (classname && *classname == "script_skyorigin") || (targetname && names.contains(*targetname));
        if (!wanted) continue;
        if (auto origin = origin_of(entity)) out.push_back(*origin);
    }
    return out;
}

Result<std::optional<Vec3>> find_sky_origin(AssetPack& pack, std::string_view map_name, const BspMap& map,
                                            const MapRenderRules* rules) {
    if (rules && rules->sky_origin_entity) {
        for (const auto& entity : map.entities)
            if (entity_value(entity, "targetname") == rules->sky_origin_entity) return origin_of(entity);
        return std::optional<Vec3>();
    }
    SkyOriginNames names;
    const std::string script_name = normalize_asset_path("maps/" + std::string(map_name) + ".scr");
    if (pack.index.contains(script_name)) {
        auto bytes = TRY(read_asset_bytes(pack, script_name));
        const std::string script = decode_utf8_lossy(std::span<const std::uint8_t>(bytes));
        if (const auto function = rules ? rules->sky_origin_function : std::nullopt) {
            std::optional<std::string> name;
            if (auto thread = extract_script_thread(script, *function)) name = find_thread_sky_origin_name(*thread);
            const MapEntity* sky = nullptr;
            for (const auto& entity : map.entities) {
                auto targetname = entity_value(entity, "targetname");
                if (name) {
                    if (targetname && *targetname == *name) {
                        sky = &entity;
                        break;
                    }
                } else {
                    if (entity.empty()) break;
                    if (!targetname) {
                        sky = &entity;
                        break;
                    }
                }
            }
            if (sky)
                if (auto origin = origin_of(*sky)) return std::optional<Vec3>(*origin);
        }
        names = scan_sky_origin_names(script);
    }
    const auto candidates = collect_sky_origin_candidates(map.entities, names);
    if (candidates.size() != 1) return std::optional<Vec3>();
    Vec3 origin = candidates.front();
    if (rules) origin += rules->sky_origin_offset;
    return std::optional<Vec3>(origin);
}

std::optional<std::string> extract_script_thread(std::string_view script, std::string_view function) {
    const std::string head = "void " + std::string(function) + "(";
    const auto start = script.find(head);
    if (start == std::string_view::npos) return std::nullopt;
    const auto open = script.find('{', start);
    if (open == std::string_view::npos) return std::string(script.substr(start));
    int depth = 0;
    for (std::size_t i = open; i < script.size(); ++i) {
        if (script[i] == '{') ++depth;
        else if (script[i] == '}' && --depth == 0) return std::string(script.substr(start, i + 1 - start));
    }
    return std::string(script.substr(start));
}

std::optional<std::string> find_thread_sky_origin_name(std::string_view text) {
    std::size_t at = 0;
    while (at <= text.size()) {
        auto end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trim_ascii_space(text.substr(at, end - at));
        if (line.starts_with('$')) {
            const auto effects = line.find(".rendereffects");
            if (effects != std::string_view::npos &&
                line.find("+skyorigin", effects + std::string_view(".rendereffects").size()) != std::string_view::npos)
                return std::string(line.substr(1, effects - 1));
        }
        at = end + 1;
    }
    return std::nullopt;
}

}  // namespace orr
