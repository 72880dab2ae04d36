// The least of the render-effect services the renderer calls: the frame's
// lights and fog records, the thread-local lighting state, the registry that
// finds the textured stages of a model texture, and two map-script scans.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.hpp"

namespace orr {

struct DynamicLight {
    Vec3 position{0.0f};
    Vec3 colour{0.0f};
    float radius = 0.0f;
    bool restricted = false;
    bool operator==(const DynamicLight&) const = default;
};

struct FogVolume {
    Vec4 colour_distance{0.0f};  // rgb and density distance
    Vec3 min{0.0f};
    Vec3 max{0.0f};
};

struct FogState {
    std::vector<FogVolume> volumes;
    Vec4 distance_fog{0.0f};  // rgb and full-fog distance; 0 is none
    Vec4 liquid_fog{0.0f};
};

// At most this many lights reach the shaders.
inline constexpr std::size_t MAX_PUBLISHED_LIGHTS = 8;

// Replaces the thread's lights (extra entries beyond eight are dropped).
void publish_lights(std::vector<DynamicLight> lights);
// The thread's lights as last published.
std::span<const DynamicLight> published_lights();

struct StageTextureSet;
// Records that the model texture with this handle id draws with the set;
// pairs whose set is gone are dropped first.
void register_stage_textures(std::uint32_t base_texture_id, const std::shared_ptr<const StageTextureSet>& set);
// The live set of a texture, if one was registered.
std::shared_ptr<const StageTextureSet> find_stage_textures(std::uint32_t base_texture_id);
std::size_t registered_stage_texture_count();

// The text of the function whose head is "void ", the name and "(", through
// its closing brace (or the end of the text).
std::optional<std::string> extract_script_thread(std::string_view script, std::string_view function);
// The target of the first "$name.rendereffects ... +skyorigin" line.
std::optional<std::string> find_thread_sky_origin_name(std::string_view text);

}  // namespace orr
