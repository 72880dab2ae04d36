#include "ambient_animation/ambient_animation.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/core.h>

#include "bsp/bsp_map.hpp"
#include "core/float.hpp"
#include "core/rotation.hpp"
#include "core/std_output.hpp"
#include "core/text.hpp"

namespace orr {

namespace {

constexpr std::array<std::string_view, 4> CLOCK_NAMES{"sky_watch1", "sky_watch2", "sky_watch3", "sky_watch4"};

bool is_school(std::string_view map) { return map == "skool1" || map == "skool2"; }
bool is_hatter(std::string_view map) { return map == "hatter1" || map == "hatter2"; }

// Some surface has a frame that differs from its first.
bool moves(const TanModel& model) {
    for (const TanSurface& surface : model.surfaces) {
        for (const auto& frame : surface.frames) {
            if (frame != surface.frames.front()) return true;
        }
    }
    return false;
}

}  // namespace

std::optional<std::string> ambient_clip_name(std::string_view map, const MapEntity& entity) {
    const auto name = entity_value(entity, "targetname");
    if (is_school(map) && name == "book_stack") return std::string(SWAY_CLIP);
    if (is_hatter(map) && name && std::find(CLOCK_NAMES.begin(), CLOCK_NAMES.end(), *name) != CLOCK_NAMES.end()) {
        return std::string(HANDS_CLIP);
    }
    if (const auto anim = entity_value(entity, "anim")) return std::string(*anim);
    return std::nullopt;
}

Result<TanModel> load_ambient_animation(AssetPack& pack, const SkeletalDefinition& definition,
                                        std::string_view clip) {
    const auto found = definition.animations.find(ascii_lower(clip));
    if (found == definition.animations.end()) return Error(fmt::format("Missing ambient clip {}", clip));
    const std::string& file = found->second;
    if (!ascii_lower(file).ends_with(".tan")) return Error(fmt::format("Expected vertex animation for ambient {}", clip));
    const std::vector<std::uint8_t> bytes = TRY(read_asset_bytes(pack, fmt::format("{}/{}", definition.path, file)));
    return parse_tan_model(bytes);
}

AmbientInstance make_ambient_instance(const TanModel& model, const Quat& rotation, Vec3 translation, float scale) {
    AmbientInstance instance{{}, model.frame_interval, rotation, translation, scale};
    std::size_t frame_count = 0;
    for (const TanSurface& surface : model.surfaces) frame_count = std::max(frame_count, surface.frames.size());
    instance.frames.resize(frame_count);
    for (std::size_t f = 0; f < frame_count; ++f) {
        for (const TanSurface& surface : model.surfaces) {
            if (surface.frames.empty()) continue;
            const auto& frame = surface.frames[std::min(f, surface.frames.size() - 1)];
            instance.frames[f].insert(instance.frames[f].end(), frame.begin(), frame.end());
        }
    }
    return instance;
}

std::optional<Vec3> ambient_vertex_position(const AmbientInstance& instance, std::size_t vertex, float t) {
    if (instance.frames.empty()) return std::nullopt;
    const auto count = static_cast<float>(instance.frames.size());
    float f = 0.0f;
    // A clip without a usable frame time stands on its first frame.
    if (instance.seconds_per_frame > 0.0f && std::isfinite(instance.seconds_per_frame)) {
        f = std::fmod(std::max(t, 0.0f) / instance.seconds_per_frame, count);
        if (f < 0.0f) f += count;
        if (!std::isfinite(f)) f = 0.0f;
    }
    const float whole = std::floor(f);
    const std::size_t i = std::min(saturating_cast<std::size_t>(whole), instance.frames.size() - 1);
    const std::size_t j = (i + 1) % instance.frames.size();
    const float u = f - whole;
    const auto& a = instance.frames[i];
    const auto& b = instance.frames[j];
    if (vertex >= a.size() || vertex >= b.size()) return std::nullopt;
    const Vec3 p = (a[vertex] + (b[vertex] - a[vertex]) * u) * instance.scale;
    return rotate_vector(instance.rotation, p) + instance.translation;
}

Result<void> run_ambient_animation_check(AssetPack& pack) {
    std::size_t placements = 0;
    for (std::string_view map_name : AMBIENT_CHECK_MAPS) {
        const BspMap map = TRY(read_bsp_map(pack, map_name));
        const std::vector<std::uint8_t> script_bytes = TRY(read_asset_bytes(pack, fmt::format("maps/{}.scr", map_name)));
        const std::string script = decode_utf8_lossy(script_bytes);
        for (const MapEntity& entity : map.entities) {
            const std::optional<std::string> clip = ambient_clip_name(map_name, entity);
            if (clip != HANDS_CLIP && clip != SWAY_CLIP) continue;
            const std::string_view name = entity_value(entity, "targetname").value_or("");
            const std::string binding = fmt::format("${}.anim( \"{}\" )", name, *clip);
            if (script.find(binding) == std::string::npos) {
                return Error(fmt::format("Ambient binding absent in original {}", map_name));
            }
            std::string_view model = entity_value(entity, "model").value_or("");
            if (model.starts_with("models/")) model.remove_prefix(7);
            const SkeletalDefinition definition = TRY(load_skeletal_definition(pack, fmt::format("models/{}", model)));
            const TanModel animation = TRY(load_ambient_animation(pack, definition, *clip));
            if (!moves(animation)) return Error(fmt::format("Static ambient animation {}", model));
            ++placements;
        }
    }
    if (placements != AMBIENT_CHECK_PLACEMENTS) {
        return Error(fmt::format("Expected both book stacks and eight clock placements, got {}", placements));
    }
    return write_out(fmt::format("PASS {}: authored ambient animation placements with moving frames\n", placements));
}

}  // namespace orr
