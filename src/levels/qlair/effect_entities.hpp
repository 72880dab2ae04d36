// The queen's lair entities its lightning and magic effects attach to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "bsp/entity_text.hpp"

namespace orr {

struct EffectEntity {
    std::uint64_t entity = 0;
    std::string name;
};

// A closure for collect_matching_entities: "lightning_back", "lightning_front"
// and "zurod_magic_power", with their positions.
std::optional<EffectEntity> qlair_effect_entities(std::size_t position, const MapEntity& entity);

}  // namespace orr
