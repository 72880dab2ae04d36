#include "levels/qlair/effect_entities.hpp"

namespace orr {

std::optional<EffectEntity> qlair_effect_entities(std::size_t position, const MapEntity& entity) {
    auto name = entity_value(entity, "targetname");
    if (!name || (*name != "lightning_back" && *name != "lightning_front" && *name != "zurod_magic_power"))
        return std::nullopt;
    return EffectEntity{position, std::string(*name)};
}

}  // namespace orr
