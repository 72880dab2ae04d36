// The pickups a map carries as entities: vitals, meta-essence, toys and the
// three power-ups, each named "{map}:{entity index}" for the set of taken
// pickups.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bsp/bsp_map.hpp"
#include "character/pickups.hpp"

namespace orr::save {

// One entry of the pickup table read from the pack: a model name and its amount.
struct PickupTableEntry {
    std::string name;
    float amount = 0.0f;
};

inline constexpr std::uint8_t PICKUP_TOY = 3;
inline constexpr std::uint8_t PICKUP_POWER = 4;

// "item_ragebox" 0, "item_grasshoppertea" 1, "item_darkenedorrimond" 2, in
// any letter case.
std::optional<std::uint8_t> power_up_from_classname(std::string_view classname);
// "item_weaponpickup_" and a toy's key ("deadtimewatch" is the watch too).
std::optional<std::uint8_t> toy_from_pickup_classname(std::string_view classname);

// Nothing for an entity that is no pickup, is left out at the map's
// difficulty, or is malformed.
std::optional<MapPickup> map_pickup_from_entity(const BspMap& map, std::string_view map_name,
                                                std::span<const PickupTableEntry> table, std::size_t index,
                                                const MapEntity& entity);

// Every entity of the map in order; those that give nothing are dropped.
std::vector<MapPickup> find_map_pickups(const BspMap& map, std::string_view map_name,
                                        std::span<const PickupTableEntry> table);

}  // namespace orr::save
