// The swim check: every map's liquid brushes become liquid volumes, the
// visible slime pools of one map lie over liquid that hurts, and a garden
// pool's liquid controller floats, dives, surfaces, swims and stops alike at
// 30, 60 and 144 frames a second and lets the player climb out on its bank.
#pragma once

#include <functional>
#include <string_view>

#include "core/error.hpp"

namespace orr {

struct AssetPack;

// The maps the check reads by name; the pack decides whether they exist.
struct SwimCheckMaps {
    std::string_view slime_map;     // its slime surfaces, when the pack holds it
    std::string_view slime_shader;  // the shader of those surfaces
    std::string_view garden_map;    // the pool of the controller and bank tests
};

using SwimPrint = std::function<Result<void>(std::string_view line)>;

Result<void> run_swim_check(AssetPack& pack, const SwimCheckMaps& maps, const SwimPrint& print);

}  // namespace orr
