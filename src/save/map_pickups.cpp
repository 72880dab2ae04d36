#include "save/map_pickups.hpp"

#include <array>
#include <cmath>

#include <fmt/format.h>

#include "bsp/entity_values.hpp"
#include "character/stats.hpp"
#include "core/text.hpp"

namespace orr::save {

namespace {

constexpr std::string_view TOY_PICKUP_PREFIX = "item_weaponpickup_";

// An optional "+" and decimal digits below 2^32; anything else is 0.
std::uint32_t spawn_flags_of(const MapEntity& entity) {
    const auto it = entity.find("spawnflags");
    if (it == entity.end()) return 0;
    std::string_view text = it->second;
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return 0;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > 0xffffffffu) return 0;
    }
    return static_cast<std::uint32_t>(value);
}

// Nightmare shares the Hard bit.
std::uint32_t difficulty_bit(std::uint8_t difficulty) {
    if (difficulty == 0) return 256;
    if (difficulty == 1) return 512;
    return 1024;
}

const std::string* value_of(const MapEntity& entity, std::string_view key) {
    const auto it = entity.find(key);
    return it == entity.end() ? nullptr : &it->second;
}

std::string bare_model(std::string_view model) {
    while (model.starts_with("models/")) model.remove_prefix(7);
    while (model.ends_with(".tik")) model.remove_suffix(4);
    return std::string(model);
}

}  // namespace

std::optional<std::uint8_t> power_up_from_classname(std::string_view classname) {
    const std::string lower = ascii_lower(classname);
    constexpr std::array<std::string_view, 3> NAMES{"item_ragebox", "item_grasshoppertea", "item_darkenedorrimond"};
    for (std::size_t i = 0; i < NAMES.size(); ++i) {
        if (lower == NAMES[i]) return static_cast<std::uint8_t>(i);
    }
    return std::nullopt;
}

std::optional<std::uint8_t> toy_from_pickup_classname(std::string_view classname) {
    const std::string lower = ascii_lower(classname);
    if (!std::string_view(lower).starts_with(TOY_PICKUP_PREFIX)) return std::nullopt;
    const std::string_view stem = std::string_view(lower).substr(TOY_PICKUP_PREFIX.size());
    for (std::size_t i = 0; i < TOYS.size(); ++i) {
        if (stem == TOYS[i].key) return static_cast<std::uint8_t>(i);
    }
    if (stem == "deadtimewatch") return static_cast<std::uint8_t>(9);
    return std::nullopt;
}

std::optional<MapPickup> map_pickup_from_entity(const BspMap& map, std::string_view map_name,
                                                std::span<const PickupTableEntry> table, std::size_t index,
                                                const MapEntity& entity) {
    const std::uint32_t flags = spawn_flags_of(entity);
    if ((flags & (difficulty_bit(map.difficulty) | 64u)) != 0) return std::nullopt;
    const std::string* raw_class = value_of(entity, "classname");
    if (!raw_class) return std::nullopt;
    const std::string classname = ascii_lower(*raw_class);

    MapPickup pickup;
    bool spawner = false;
    if (classname == "func_spawn") {
        const std::string* target = value_of(entity, "targetname");
        const std::string* model = value_of(entity, "modelname");
        spawner = map_name == "fortress2" && target && *target == "spawn_ragebox" && model && *model == "w_ragebox.tik";
        if (!spawner) return std::nullopt;
        pickup.kind = PICKUP_POWER;
        pickup.item = 0;
    }
    if (map_name == "skool1" && classname == "item_darkenedorrimond") return std::nullopt;
    if (!spawner) {
        const std::string_view c = classname;
        if (const std::optional<std::uint8_t> power = power_up_from_classname(c)) {
            pickup.kind = PICKUP_POWER;
            pickup.item = *power;
        } else if (c.starts_with(TOY_PICKUP_PREFIX)) {
            const std::optional<std::uint8_t> toy = toy_from_pickup_classname(c);
            if (!toy) return std::nullopt;
            pickup.kind = PICKUP_TOY;
            pickup.item = *toy;
        } else if (c.starts_with("item_health_")) {
            pickup.kind = 0;
        } else if (c.starts_with("item_mana_")) {
            pickup.kind = 1;
        } else if (c.starts_with("item_metaessence_") || c.starts_with("item_metaessense-")) {
            pickup.kind = 2;
        } else {
            return std::nullopt;
        }
    }
    const std::string* origin = value_of(entity, "origin");
    if (!origin) return std::nullopt;
    const std::optional<Vec3> at = parse_entity_vector(*origin);
    if (!at) return std::nullopt;
    pickup.position = *at;
    const std::string* model = value_of(entity, spawner ? "modelname" : "model");
    if (!model) return std::nullopt;
    pickup.model = bare_model(*model);
    if (pickup.kind == PICKUP_TOY || pickup.kind == PICKUP_POWER) {
        pickup.amount = 100.0f;
    } else {
        const PickupTableEntry* entry = nullptr;
        for (const PickupTableEntry& e : table) {
            if (e.name == pickup.model) {
                entry = &e;
                break;
            }
        }
        if (!entry) return std::nullopt;
        pickup.amount = entry->amount;
    }
    pickup.name = fmt::format("{}:{}", map_name, index);
    return pickup;
}

std::vector<MapPickup> find_map_pickups(const BspMap& map, std::string_view map_name,
                                        std::span<const PickupTableEntry> table) {
    std::vector<MapPickup> pickups;
    for (std::size_t i = 0; i < map.entities.size(); ++i) {
        if (std::optional<MapPickup> p = map_pickup_from_entity(map, map_name, table, i, map.entities[i])) {
            pickups.push_back(std::move(*p));
        }
    }
    return pickups;
}

}  // namespace orr::save
