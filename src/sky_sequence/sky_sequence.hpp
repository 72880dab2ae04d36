// The sky and fog sequences of a map. A few maps switch their sky viewpoint
// or fade their distance fog as the player moves on; their level scripts
// describe it in fixed functions that are read (never run) at map entry.
// Which functions a map has is the map's own rule (its level fills a table).
#pragma once

#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bsp/bsp_map.hpp"
#include "core/error.hpp"
#include "core/math.hpp"

namespace orr {

struct AssetPack;

using FogValues = std::array<float, 4>;  // red, green, blue (0..1), distance
using TriggerGates = std::map<std::string, bool, std::less<>>;

struct SkyFogFade {
    FogValues target{};
    float duration = 0.0f;
    bool operator==(const SkyFogFade&) const = default;
};

struct SkyTrigger {
    std::optional<std::string> sky;
    TriggerGates gates;
    std::optional<SkyFogFade> fog;
    bool operator==(const SkyTrigger&) const = default;
};

struct SkySequences {
    std::optional<std::string> sky;
    TriggerGates gates;
    FogValues from{};
    FogValues to{};
    float elapsed = 0.0f;
    float duration = 0.0f;
    std::map<std::string, Vec3, std::less<>> viewpoints;
    std::map<std::string, SkyTrigger, std::less<>> triggers;
    bool fog_override = false;
    bool accepts_saves_without_sky = false;
};

// What a save keeps of the state ("State").
struct SkyState {
    TriggerGates gates;
    std::optional<std::string> sky;
    FogValues from{};
    FogValues to{};
    float elapsed = 0.0f;
    float duration = 0.0f;
    bool operator==(const SkyState&) const = default;
};

// The maps' rules. A map switching among "sky_camera..." viewpoints: the
// initial sky in one function, the switches in numbered functions.
struct SkyViewpointCycle {
    std::string_view initial_function;  // "main"
    std::string_view switch_prefix;      // "change_to_sky", then 1 to `switches`
    int switches = 0;
};
struct FogFadeRow {
    std::string_view trigger;
    std::string_view function;
};
// A map fading its distance fog: the initial fog in one function, each fade in its own.
struct SkyFogFades {
    std::string_view initial_function;
    std::span<const FogFadeRow> fades;
};
struct NamedViewpointRow {
    std::string_view trigger;
    std::string_view viewpoint;
};
// A map switching among viewpoints named by entities.
struct SkyNamedViewpoints {
    std::span<const NamedViewpointRow> rows;
    std::string_view initial;
    bool accepts_saves_without_sky = false;
};
struct SkySequenceRule {
    std::string_view map;
    std::variant<SkyViewpointCycle, SkyFogFades, SkyNamedViewpoints> kind;
};

const SkySequenceRule* find_sky_sequence_rule(std::span<const SkySequenceRule> rules, std::string_view map_name);

// A map without a rule keeps the empty state.
Result<SkySequences> load_sky_sequences(AssetPack& pack, std::span<const MapEntity> entities,
                                        std::string_view map_name, std::span<const SkySequenceRule> rules);
// From the script text already read.
Result<SkySequences> build_sky_sequences(std::string_view script, std::span<const MapEntity> entities,
                                         std::string_view map_name, const SkySequenceRule* rule);

// True when the name is one of the map's triggers.
bool fire_sky_trigger(SkySequences& state, std::string_view thread_name);
// Moves the fade on by a finite frame time above zero.
void advance_sky_fade(SkySequences& state, float frame_time);
FogValues current_fog(const SkySequences& state);

SkyState snapshot_sky_state(const SkySequences& state);
// The first failing check ends it and the live state stays as it was.
Result<void> restore_sky_state(SkySequences& state, SkyState saved);

// What the frame takes from the state: the distance fog when the state
// overrides it, the sky camera position when the sky names a viewpoint.
struct SkyFrameState {
    std::optional<Vec4> distance_fog;
    std::optional<Vec3> sky_camera;
};
SkyFrameState apply_sky_state(const SkySequences& state);

}  // namespace orr
