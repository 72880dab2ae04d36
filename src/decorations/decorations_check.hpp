// The decorations audit of every map of a pack: places each map's props as a
// map load does, checks their skins resolve and decode and their geometry is
// finite, and prints one line per prop, deferral and map, then "PASS".
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "core/error.hpp"
#include "decorations/map_decorations.hpp"

namespace orr {

struct AssetPack;

inline constexpr std::uint64_t DECORATION_COVERAGE_MINIMUM = 500;

// A prop of one map that a cinematic attaches and that must stay deferred.
struct DeferredFixture {
    std::string_view map;
    std::string_view target;
};

using CheckPrint = std::function<Result<void>(std::string_view line)>;

Result<void> run_decorations_check(AssetPack& pack, const DecorationRules& rules,
                                   std::optional<DeferredFixture> fixture, const CheckPrint& print);

}  // namespace orr
