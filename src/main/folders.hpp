// The data folder: where it is looked for and how the asset pack is opened
// from it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "assets/asset_pack.hpp"
#include "core/error.hpp"
#include "main/launch_options.hpp"

namespace orr {

inline constexpr std::string_view DATA_PATH_FILE = "private/data-path.txt";
inline constexpr std::string_view DEFAULT_DATA_DIR = "zurod_202106/Zurod1/bin/base";
// A folder name, with room to spare.
inline constexpr std::uint64_t MAX_DATA_PATH_FILE_BYTES = 65536;

struct DataFolderChoice {
    std::string folder;
    // Present when the data-path file exists: it named the folder, or it
    // could not be used (then the folder is the default).
    std::optional<DataFolderSource> source;
};

// The trimmed text of `data_path_file` (relative to the working folder) when it
// can be read and is not blank, else the default folder. A missing or blank
// file is no problem; an unreadable one, or one that is not UTF-8 text, is
// kept as the source's problem and reported only if no `--data` replaces it.
DataFolderChoice choose_data_dir(const std::filesystem::path& data_path_file = std::filesystem::path(DATA_PATH_FILE));

// Lists the data folder and opens every PK3 archive in it; errors say when
// the folder's name came from the data-path file.
Result<AssetPack> open_game_data(const std::string& data_dir, const std::optional<DataFolderSource>& source = {});

}  // namespace orr
