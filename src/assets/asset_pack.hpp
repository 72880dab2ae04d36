// The asset pack: the PK3 archives of the data folder behind one index from
// normalised entry name to the archive entry that serves it. Names no archive
// holds do not exist; there are no loose files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"

namespace orr {

// An asset may hold at most this many bytes, declared and as read.
inline constexpr std::uint64_t MAX_ASSET_BYTES = 0x8000000;

struct IndexEntry {
    std::uint64_t archive = 0;  // position in AssetPack::archives
    std::uint64_t entry = 0;    // position in that archive's central directory
    bool operator==(const IndexEntry&) const = default;
};

// One open archive with its parsed central directory; the zip reader stays in
// the .cpp so that users of the pack never see its headers.
class PackArchive;
struct PackArchiveDeleter {
    void operator()(PackArchive* archive) const;
};
using PackArchivePtr = std::unique_ptr<PackArchive, PackArchiveDeleter>;

struct AssetPack {
    std::vector<PackArchivePtr> archives;
    std::vector<std::filesystem::path> archive_paths;  // same order as archives
    std::filesystem::path root;
    // Ordered by the bytes of the key.
    std::map<std::string, IndexEntry, std::less<>> index;
};

struct PackIdentity {
    std::string base;
    std::vector<std::string> accepted;  // ascending, no repeats
};

// Backslashes become slashes and A to Z lower case; nothing else changes.
std::string normalize_asset_path(std::string_view name);

// The archive's file name with ASCII letters lowered: the archive order.
std::string archive_sort_key(const std::filesystem::path& archive);

Result<AssetPack> open_asset_pack(std::filesystem::path root, std::vector<std::filesystem::path> archives);
// Needs exclusive use of the pack: it moves an archive's read position.
Result<std::vector<std::uint8_t>> read_asset_bytes(AssetPack& pack, std::string_view name);
bool asset_exists(const AssetPack& pack, std::string_view name);
std::vector<std::string> list_map_names(const AssetPack& pack);
// The index keys ending in ".ftx", in index order. Reads only the index, not
// the entries.
std::vector<std::string> list_ftx_entries(const AssetPack& pack);
Result<std::string> fingerprint_asset_pack(const AssetPack& pack);
bool is_language_archive(const std::filesystem::path& archive);
Result<PackIdentity> compute_pack_identity(const AssetPack& pack);

// The entries of a folder (not recursive) whose extension is "pk3" in any
// letter case, in byte order of their file names: listing order differs
// between systems and archive order decides duplicates and the fingerprint.
Result<std::vector<std::filesystem::path>> list_pack_archives(const std::filesystem::path& folder);

}  // namespace orr
