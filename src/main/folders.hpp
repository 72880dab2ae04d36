// The data folder: where it is looked for and how the asset pack is opened
// from it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "assets/asset_pack.hpp"
#include "core/error.hpp"

namespace orr {

inline constexpr std::string_view DATA_PATH_FILE = "private/data-path.txt";
inline constexpr std::string_view DEFAULT_DATA_DIR = "zurod_202106/Zurod1/bin/base";

// The trimmed text of `data_path_file` (relative to the working folder) when it
// can be read and is not blank, else the default folder. A failed read is not
// reported.
std::string default_data_dir(const std::filesystem::path& data_path_file = std::filesystem::path(DATA_PATH_FILE));

// Lists the data folder and opens every PK3 archive in it.
Result<AssetPack> open_game_data(const std::string& data_dir);

}  // namespace orr
