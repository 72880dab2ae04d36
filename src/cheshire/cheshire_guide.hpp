// The Cheshire guide of a map. Until the guide itself is built it holds only
// the hint catalogue that saved hint conversations are rebuilt from.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "bsp/entity_text.hpp"
#include "story/story_snapshot.hpp"

namespace orr {

struct AssetPack;

struct CheshireGuide {
    std::string map;
    story::CheshireHintCatalogue hints;
};

// No map of the packs places hints yet: the catalogue starts empty.
CheshireGuide spawn_cheshire_cat(AssetPack& pack, std::span<const MapEntity> entities, std::string_view map);

}  // namespace orr
