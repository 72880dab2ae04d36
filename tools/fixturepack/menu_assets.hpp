// The menus' asset set as manifest lines ("menu-assets"): the six menu
// scripts, the map list and binding list, every image they name, the save
// screen's film frames and its three sounds.
#pragma once

#include <string>
#include <vector>

namespace orr::fixturepack {

// Manifest lines (words) whose sources lie under the fixture root.
std::vector<std::vector<std::string>> menu_asset_lines();

}  // namespace orr::fixturepack
