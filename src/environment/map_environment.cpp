#include "environment/map_environment.hpp"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "assets/asset_pack.hpp"
#include "bsp/entity_values.hpp"
#include "core/std_output.hpp"
#include "core/text.hpp"

namespace orr {

namespace {

constexpr std::string_view FAR_PLANE = "setfarplane";

bool fog_separator(char32_t c) {
    return is_unicode_white_space(c) || c == U'\'' || c == U'"' || c == U',' || c == U'(' || c == U')' || c == U';';
}

// The values after the command word, or none when a token is no number.
std::optional<std::vector<float>> command_values(std::string_view rest) {
    std::vector<float> values;
    std::string token;
    bool ok = true;
    auto end_token = [&] {
        if (token.empty()) return;
        const auto value = parse_entity_float(token);
        if (!value) ok = false;
        else values.push_back(*value);
        token.clear();
    };
    for (Utf8Iterator it(rest); it != std::default_sentinel; ++it) {
        if (fog_separator(*it)) end_token();
        else token.append(rest.substr(it.position(), it.length()));
    }
    end_token();
    if (!ok) return std::nullopt;
    return values;
}

}  // namespace

std::optional<Vec4> scan_distance_fog(std::string_view script) {
    std::optional<Vec4> found;
    std::size_t valid = 0;
    for (const auto& words : split_material_lines(script)) {
        std::string line;
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (i) line += ' ';
            line += words[i];
        }
        std::string_view rest(line);
        if (!rest.starts_with(FAR_PLANE)) continue;
        rest.remove_prefix(FAR_PLANE.size());
        if (rest.starts_with(" (")) rest.remove_prefix(1);
        if (!rest.starts_with('(')) continue;
        const auto values = command_values(rest);
        const bool good = values && values->size() == 4 && std::isfinite((*values)[0]) &&
                          std::isfinite((*values)[1]) && std::isfinite((*values)[2]) &&
                          std::isfinite((*values)[3]) && (*values)[3] > 0.0f;
        if (!good) return std::nullopt;
        ++valid;
        found = Vec4((*values)[0], (*values)[1], (*values)[2], (*values)[3]);
    }
    if (valid != 1) return std::nullopt;
    return found;
}

std::vector<FogBrush> map_fog_brushes(const BspMap& map) {
    std::vector<FogBrush> out;
    out.reserve(map.brushes.size());
    for (const BspBrush& brush : map.brushes) {
        FogBrush b;
        if (brush.shader < map.shaders.size()) b.material = map.shaders[brush.shader].name;
        for (std::uint32_t s = brush.first_side; s < brush.side_end && s < map.brush_side_planes.size(); ++s) {
            const std::uint32_t plane = map.brush_side_planes[s];
            if (plane < map.planes.size()) b.planes.push_back(map.planes[plane]);
        }
        out.push_back(std::move(b));
    }
    return out;
}

Result<std::vector<FogVolume>> collect_fog_volumes(std::span<const FogBrush> brushes, const MaterialTable& materials,
                                                   const FogWarning& warn) {
    constexpr float INF = std::numeric_limits<float>::infinity();
    std::vector<FogVolume> volumes;
    for (const FogBrush& brush : brushes) {
        const Material* material = find_material(materials, brush.material);
        if (!material || !material->fog) continue;
        Vec3 lo(-INF), hi(INF);
        bool axial = true;
        for (const BspPlane& plane : brush.planes) {
            bool on_axis = false;
            for (int a = 0; a < 3; ++a) {
                const float n = plane.normal[a];
                if (!(std::fabs(n) > 0.99999f)) continue;
                on_axis = true;
                if (n > 0.0f) hi[a] = std::min(hi[a], plane.distance);
                else lo[a] = std::max(lo[a], -plane.distance);
            }
            axial = axial && on_axis;
        }
        bool bounded = true;
        for (int a = 0; a < 3; ++a) bounded = bounded && std::isfinite(lo[a]) && std::isfinite(hi[a]);
        if (!axial || !bounded) {
            if (warn) warn(fmt::format("Fog volume {} has non-axial planes; not yet rendered\n", brush.material));
            continue;
        }
        const Vec4 fog(material->fog_color[0], material->fog_color[1], material->fog_color[2], material->fog_distance);
        volumes.push_back(FogVolume{fog, lo, hi});
    }
    if (volumes.size() > MAX_FOG_VOLUMES) return make_error(std::string(TOO_MANY_FOG_VOLUMES));
    return volumes;
}

Result<FogState> load_map_environment(AssetPack& pack, std::string_view map_name, std::span<const FogBrush> brushes,
                                      const MaterialTable& materials) {
    FogState fog;
    const std::string script = normalize_asset_path(fmt::format("maps/{}.scr", map_name));
    if (pack.index.contains(script)) {
        const auto bytes = TRY(read_asset_bytes(pack, script));
        if (auto distance = scan_distance_fog(decode_utf8_lossy(std::span<const std::uint8_t>(bytes))))
            fog.distance_fog = *distance;
    }
    fog.volumes = TRY(collect_fog_volumes(brushes, materials, [](std::string_view line) {
        report_line(StdStream::Err, std::string(line));
    }));
    return fog;
}

}  // namespace orr
