#include "cheshire/cheshire_guide.hpp"

namespace orr {

CheshireGuide spawn_cheshire_cat(AssetPack&, std::span<const MapEntity>, std::string_view map) {
    return CheshireGuide{std::string(map), {}};
}

}  // namespace orr
