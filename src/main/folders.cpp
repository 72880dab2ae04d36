#include "main/folders.hpp"


#include "core/text.hpp"
#include "core/file_io.hpp"
#include "preferences/settings_folder.hpp"

namespace orr {

namespace {

std::string_view trim_white_space(std::string_view text) {
    std::size_t start = 0;
    std::size_t end = 0;
    bool seen = false;
    for (Utf8Iterator it(text); it != std::default_sentinel; ++it) {
        if (is_unicode_white_space(*it)) continue;
        if (!seen) start = it.position();
        seen = true;
        end = it.position() + it.length();
    }
    return seen ? text.substr(start, end - start) : std::string_view{};
}

}  // namespace

std::string default_data_dir(const std::filesystem::path& data_path_file) {
    auto text = read_whole_file(data_path_file);
    // A file that is not text counts as unreadable.
    if (text && validate_utf8(*text)) {
        std::string_view trimmed = trim_white_space(*text);
        if (!trimmed.empty()) return std::string(trimmed);
    }
    return std::string(DEFAULT_DATA_DIR);
}

Result<AssetPack> open_game_data(const std::string& data_dir) {
    auto archives = TRY(list_pack_archives(data_dir).with_context(
        [&] { return "Cannot read game data at " + data_dir + ". Pass --data <base folder>."; }));
    return open_asset_pack(data_dir, std::move(archives));
}

}  // namespace orr
