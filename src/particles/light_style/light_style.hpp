// Light styles: the colours of an image's top row (at most 128), played at
// 20 samples a second.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "core/math.hpp"

namespace orr {

struct AssetPack;

inline constexpr std::size_t MAX_LIGHT_STYLE_COLOURS = 128;

using LightStyle = std::vector<Vec3>;

// None unless the name ends in ".tga" (as written) and the pack holds it.
Result<std::optional<LightStyle>> load_light_style(AssetPack& pack, std::string_view name);
// Blends toward the next colour within each twentieth of a second, holds the
// last through the final one, then starts again; white for a non-finite time
// or an empty style.
Vec3 sample_light_style(const LightStyle& colours, float time);

}  // namespace orr
