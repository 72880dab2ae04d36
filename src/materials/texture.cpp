#include "materials/texture.hpp"

#include <fmt/format.h>

#include "assets/asset_pack.hpp"
#include "core/le_bytes.hpp"
#include "core/text.hpp"
#include "platform/image_decode.hpp"

namespace orr {

namespace {

constexpr std::size_t FTX_HEADER = 12;

std::string_view strip_leading_slashes(std::string_view s) {
    while (!s.empty() && s.front() == '/') s.remove_prefix(1);
    return s;
}

}  // namespace

Result<TextureImage> parse_ftx_texture(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < FTX_HEADER) return make_error("Truncated FTX header");
    const std::uint32_t width = load_u32_le(bytes, 0);
    const std::uint32_t height = load_u32_le(bytes, 4);
    if (width == 0 || height == 0 || width > MAX_TEXTURE_SIDE || height > MAX_TEXTURE_SIDE)
        return make_error(fmt::format("Invalid or oversized FTX dimensions: {}x{}", width, height));
    const std::uint64_t expected = std::uint64_t(width) * height * 4 + FTX_HEADER;
    if (bytes.size() != expected)
        return make_error(fmt::format("FTX payload size mismatch: {} versus {}", bytes.size(), expected));
    TextureImage image;
    image.width = static_cast<std::uint16_t>(width);
    image.height = static_cast<std::uint16_t>(height);
    image.pixels.assign(bytes.begin() + FTX_HEADER, bytes.end());
    return image;
}

Result<TextureImage> decode_texture_file(AssetPack& pack, std::string_view path) {
    auto bytes = TRY(read_asset_bytes(pack, path));
    const std::string_view ext = path.size() >= 4 ? path.substr(path.size() - 4) : std::string_view();
    if (ext == ".ftx") {
        auto image = parse_ftx_texture(bytes);
        if (!image) return std::move(image).error().context(std::string(path));
        return image;
    }
    auto decoded = ext == ".tga"   ? platform::decode_tga(bytes)
                   : ext == ".jpg" ? platform::decode_jpeg(bytes)
                                   : platform::decode_png(bytes);
    if (!decoded) return std::move(decoded).error();
    if (decoded->width == 0 || decoded->height == 0) return make_error("Empty image");
    if (decoded->width > MAX_TEXTURE_SIDE || decoded->height > MAX_TEXTURE_SIDE)
        return make_error(fmt::format("Image too large: {}x{}", decoded->width, decoded->height));
    TextureImage image;
    image.width = static_cast<std::uint16_t>(decoded->width);
    image.height = static_cast<std::uint16_t>(decoded->height);
    image.pixels = std::move(decoded->pixels);
    return image;
}

std::optional<std::string> resolve_texture_path(const AssetPack& pack, std::string_view name,
                                                const MaterialTable& materials) {
    const std::string n = ascii_lower(strip_leading_slashes(name));
    const Material* material = nullptr;
    if (auto it = materials.find(n); it != materials.end()) {
        material = &it->second;
    } else if (auto dot = n.rfind('.'); dot != std::string::npos) {
        if (auto it2 = materials.find(std::string_view(n).substr(0, dot)); it2 != materials.end())
            material = &it2->second;
    }
    std::vector<std::string_view> bases;
    if (material)
        for (const auto& alternative : material->textures) bases.push_back(alternative);
    bases.push_back(n);
    static constexpr std::string_view EXTENSIONS[] = {"ftx", "tga", "jpg", "png"};
    for (std::string_view base : bases) {
        base = strip_leading_slashes(base);
        if (auto dot = base.rfind('.'); dot != std::string_view::npos) base = base.substr(0, dot);
        for (auto ext : EXTENSIONS) {
            std::string candidate = fmt::format("{}.{}", base, ext);
            if (asset_exists(pack, candidate)) return candidate;
        }
    }
    return std::nullopt;
}

}  // namespace orr
