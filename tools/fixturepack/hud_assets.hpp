// The HUD's asset set as manifest lines ("hud-assets"): toy icons, the gauge
// models and textures, the power-up icons and the toys' pickup props.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace orr::fixturepack {

// Manifest lines (words) whose sources lie under the fixture root.
std::vector<std::vector<std::string>> hud_asset_lines();

// The pickup props' model definitions: (entry, text).
std::vector<std::pair<std::string, std::string>> hud_pickup_definitions();

}  // namespace orr::fixturepack
