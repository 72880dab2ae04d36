// The decorative props a map's author placed as entities, turned into fixed
// model placements, with the props that scripts move or hide deferred to the
// map's own code and the props the map compiler already baked counted.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bsp/bsp_map.hpp"
#include "core/error.hpp"
#include "render/render_world.hpp"

namespace orr {

struct AssetPack;

inline constexpr std::string_view DEFER_SCRIPTED = "conditional visibility or unsupported scripted movement";
inline constexpr std::string_view DEFER_BINDING = "binding requires its map controller";
inline constexpr std::string_view DEFER_NOT_INLINE = "binding is not an inline map model";
inline constexpr std::string_view DEFER_ANIMATION = "animation changes with scripted state";
inline constexpr std::string_view DEFER_HIDDEN = "model initially hidden";

struct DeferredDecoration {
    std::uint64_t entity_index = 0;
    std::string reason;
    bool operator==(const DeferredDecoration&) const = default;
};

struct DecorationSet {
    std::vector<DecorationPlacement> placements;
    std::vector<DeferredDecoration> deferred;
    std::uint64_t baked_duplicates = 0;
};

// A map's own decoration rules, filled by its level or area.
struct DecorationMapRule {
    std::string_view map;
    // Props of this map that its own code draws (by entity, stem and target name).
    std::function<bool(const MapEntity& entity, std::string_view stem, std::string_view target)> excludes;
    // Whether the map's own code moves this parent entity.
    std::function<bool(const MapEntity& parent)> moves_parent;
    // The animation an entity plays by itself on this map.
    std::function<std::optional<std::string>(const MapEntity& entity)> ambient_animation;
    // Statements dropped and a fixed rotation given, for one target name.
    struct FixedRotation {
        std::string_view target;
        std::string_view method;
        std::string_view argument;
        Quat rotation = QUAT_IDENTITY;
    };
    std::optional<FixedRotation> fixed_rotation;
};

struct DecorationRules {
    std::span<const DecorationMapRule> maps;
    // Whether a level module claims a parent entity of the named map (maps without a rule of their own).
    std::function<bool(std::string_view map_name, const MapEntity& parent)> level_module_claims;
};

// The child's pose in the parent's frame.
Transform relative_transform(const Transform& child, const Transform& parent);
// The spawnflags value: unsigned decimal with an optional "+", 0 when it does not read.
std::uint32_t decoration_spawnflags(const MapEntity& entity);

Result<DecorationSet> spawn_map_decorations(AssetPack& pack, const BspMap& map, std::string_view map_name,
                                            const DecorationRules& rules);

}  // namespace orr
