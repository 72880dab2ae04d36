#include "main/folders.hpp"

#include <system_error>

#include "core/file_io.hpp"
#include "core/text.hpp"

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

DataFolderChoice choose_data_dir(const std::filesystem::path& data_path_file) {
    DataFolderChoice choice{std::string(DEFAULT_DATA_DIR), std::nullopt};
    std::error_code ec;
    if (std::filesystem::symlink_status(data_path_file, ec).type() == std::filesystem::file_type::not_found) {
        return choice;
    }
    DataFolderSource source{data_path_file.string(), std::nullopt};
    auto text = read_file_bounded(data_path_file, MAX_DATA_PATH_FILE_BYTES);
    if (text && !validate_utf8(*text)) {
        text = Error("not UTF-8 text").context("Cannot read " + data_path_file.string());
    }
    if (!text) {
        source.unusable = std::move(text).error();
    } else {
        const std::string_view trimmed = trim_white_space(*text);
        if (trimmed.empty()) return choice;
        choice.folder = std::string(trimmed);
    }
    choice.source = std::move(source);
    return choice;
}

Result<AssetPack> open_game_data(const std::string& data_dir, const std::optional<DataFolderSource>& source) {
    if (source && source->unusable) {
        return Error(*source->unusable).context("No data folder: pass --data <base folder>");
    }
    auto opened = [&]() -> Result<AssetPack> {
        auto archives = TRY(list_pack_archives(data_dir).with_context(
            [&] { return "Cannot read game data at " + data_dir + ". Pass --data <base folder>."; }));
        return open_asset_pack(data_dir, std::move(archives));
    }();
    if (!opened && source) return std::move(opened).context("Data folder named in " + source->file);
    return opened;
}

}  // namespace orr
