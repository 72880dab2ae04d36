#include "particles/light_style/light_style.hpp"

#include <algorithm>
#include <cmath>

#include "assets/asset_pack.hpp"
#include "core/float.hpp"
#include "materials/texture.hpp"

namespace orr {

Result<std::optional<LightStyle>> load_light_style(AssetPack& pack, std::string_view name) {
    if (!name.ends_with(".tga")) return std::optional<LightStyle>();
    const std::string path = normalize_asset_path(name);
    if (!asset_exists(pack, path)) return std::optional<LightStyle>();
    const TextureImage image = TRY(decode_texture_file(pack, path));
    const std::size_t count = std::min<std::size_t>(image.width, MAX_LIGHT_STYLE_COLOURS);
    LightStyle colours;
    colours.reserve(count);
    for (std::size_t i = 0; i < count && (i + 1) * 4 <= image.pixels.size(); ++i) {
        const std::uint8_t* px = &image.pixels[i * 4];
        colours.emplace_back(static_cast<float>(px[0]) / 255.0f, static_cast<float>(px[1]) / 255.0f,
                             static_cast<float>(px[2]) / 255.0f);
    }
    return std::optional<LightStyle>(std::move(colours));
}

Vec3 sample_light_style(const LightStyle& colours, float time) {
    if (!std::isfinite(time) || colours.empty()) return Vec3(1.0f);
    const double n = static_cast<double>(colours.size());
    const double t = std::fmod(static_cast<double>(std::fmax(time, 0.0f)) * 20.0, n);
    const std::size_t i = std::min(saturating_cast<std::size_t>(std::floor(t)), colours.size() - 1);
    const std::size_t j = std::min(i + 1, colours.size() - 1);
    const float f = static_cast<float>(t - std::floor(t));
    return colours[i] + (colours[j] - colours[i]) * f;
}

}  // namespace orr
