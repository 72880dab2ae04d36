// The modes that report on the asset pack without a window: the map report of
// --inspect and the whole-pack validation of --validate-all. Each complete
// line (with its line break) goes to `print`; a failed print ends the mode
// with its error.
#pragma once

#include <functional>
#include <string_view>

#include "assets/asset_pack.hpp"
#include "core/error.hpp"

namespace orr {

using PrintText = std::function<Result<void>(std::string_view)>;

// The modes that run on one map ask this before reading anything.
Result<void> check_known_map(const AssetPack& pack, std::string_view map);

// "Map: …" to "Spawn: …", eight lines.
Result<void> inspect_map(AssetPack& pack, std::string_view map, const PrintText& print);

// Every map (parse, collision world, surface geometry), every FTX image and
// the material scripts; one "OK" line per map, then the "PASS" line. The first
// failure ends it.
Result<void> validate_pack(AssetPack& pack, const PrintText& print);

}  // namespace orr
