#include "assets/asset_pack.hpp"

#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <system_error>

#include "assets/pack_context.hpp"
#include "core/digest.hpp"
#include "core/file_io.hpp"
#include "core/text.hpp"

namespace orr {

class PackArchive {
public:
    explicit PackArchive(zip_t* zip) : zip_(zip) {}
    ~PackArchive() { zip_discard(zip_); }
    PackArchive(const PackArchive&) = delete;
    PackArchive& operator=(const PackArchive&) = delete;
    zip_t* zip() const { return zip_; }

private:
    zip_t* zip_;
};

void PackArchiveDeleter::operator()(PackArchive* archive) const { delete archive; }

namespace {

constexpr std::string_view ENGLISH_ARCHIVE = "pak4_english.pk3";
constexpr std::string_view LANGUAGE_ARCHIVES[] = {
    "base_d.pk3",    "base_f.pk3",      "base_g.pk3",      "base_s.pk3",       "pak4_dutch.pk3",
    ENGLISH_ARCHIVE, "pak4_french.pk3", "pak4_german.pk3", "pak4_spanish.pk3",
};

std::string zip_code_message(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string message = zip_error_strerror(&error);
    zip_error_fini(&error);
    return message;
}

std::string zip_archive_message(zip_t* zip) { return zip_error_strerror(zip_get_error(zip)); }

// Map names come from entry names and later become file names, so a name
// that could leave its folder is refused when the pack is indexed.
Result<void> check_entry_name(std::string_view key) {
    auto refuse = [&] { return Error("Unsafe entry name: " + std::string(key)); };
    if (key.find('\0') != std::string_view::npos) return refuse();
    if (key.starts_with('/')) return refuse();
    if (key.size() >= 2 && key[1] == ':') return refuse();  // drive letter
    std::size_t start = 0;
    while (start <= key.size()) {
        std::size_t end = key.find('/', start);
        if (end == std::string_view::npos) end = key.size();
        if (key.substr(start, end - start) == "..") return refuse();
        start = end + 1;
    }
    return ok();
}

struct EntryStat {
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
};

// Only stored and deflated, unencrypted entries can be opened.
Result<EntryStat> stat_entry(zip_t* zip, std::uint64_t entry) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, entry, ZIP_FL_ENC_RAW, &st) != 0) return Error(zip_archive_message(zip));
    constexpr auto needed = ZIP_STAT_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    if ((st.valid & needed) != needed) return Error(zip_code_message(ZIP_ER_INCONS));
    if (st.encryption_method != ZIP_EM_NONE) return Error(zip_code_message(ZIP_ER_ENCRNOTSUPP));
    if (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE)
        return Error(zip_code_message(ZIP_ER_COMPNOTSUPP));
    return EntryStat{st.size, st.crc};
}

Result<PackArchivePtr> open_archive(const std::filesystem::path& path) {
    const int fd = TRY(open_regular_file(path));
    int code = 0;
    zip_t* zip = zip_fdopen(fd, 0, &code);
    if (!zip) {
        ::close(fd);
        return attach_pk3_context(Result<PackArchivePtr>(Error(zip_code_message(code))), path);
    }
    return PackArchivePtr(new PackArchive(zip));
}

Result<void> index_archive(const PackArchive& archive, std::uint64_t number,
                           std::map<std::string, IndexEntry, std::less<>>& index) {
    zip_int64_t count = zip_get_num_entries(archive.zip(), 0);
    if (count < 0) return Error(zip_archive_message(archive.zip()));
    for (std::uint64_t i = 0; i < static_cast<std::uint64_t>(count); ++i) {
        const char* raw = zip_get_name(archive.zip(), i, ZIP_FL_ENC_RAW);
        if (!raw) return Error(zip_archive_message(archive.zip()));
        std::string_view name(raw);
        if (name.ends_with('/') || name.ends_with('\\')) continue;
        TRY(stat_entry(archive.zip(), i));
        std::string key = normalize_asset_path(name);
        TRY(check_entry_name(key));
        index.insert_or_assign(std::move(key), IndexEntry{number, i});
    }
    return ok();
}

void put_le(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::string file_name_of(const std::filesystem::path& path) { return path.filename().string(); }

bool utf8_valid(std::string_view text) { return utf8_valid_up_to(text) == text.size(); }

}  // namespace

std::string normalize_asset_path(std::string_view name) {
    std::string key(name);
    for (char& c : key) c = c == '\\' ? '/' : ascii_lower(c);
    return key;
}

std::string archive_sort_key(const std::filesystem::path& archive) {
    std::string key = file_name_of(archive);
    for (char& c : key) c = ascii_lower(c);
    return key;
}

Result<AssetPack> open_asset_pack(std::filesystem::path root, std::vector<std::filesystem::path> archives) {
    if (archives.empty()) return Error("No PK3 archives found in " + root.string());
    std::stable_sort(archives.begin(), archives.end(),
                     [](const auto& a, const auto& b) { return archive_sort_key(a) < archive_sort_key(b); });
    AssetPack pack;
    for (const auto& path : archives) {
        auto archive = TRY(open_archive(path));
        TRY(attach_pk3_context(index_archive(*archive, pack.archives.size(), pack.index), path));
        pack.archives.push_back(std::move(archive));
    }
    pack.archive_paths = std::move(archives);
    pack.root = std::move(root);
    return pack;
}

Result<std::vector<std::uint8_t>> read_asset_bytes(AssetPack& pack, std::string_view name) {
    auto found = pack.index.find(normalize_asset_path(name));
    if (found == pack.index.end()) return Error("Asset not found: " + std::string(name));
    zip_t* zip = pack.archives[found->second.archive]->zip();
    std::uint64_t entry = found->second.entry;
    auto declared = TRY(stat_entry(zip, entry));
    zip_file_t* file = zip_fopen_index(zip, entry, 0);
    if (!file) return Error(zip_archive_message(zip));
    struct Closer {
        zip_file_t* f;
        ~Closer() { zip_fclose(f); }
    } closer{file};
    if (declared.size > MAX_ASSET_BYTES) return Error("Asset exceeds 128 MiB limit: " + std::string(name));

    std::vector<std::uint8_t> bytes;
    bytes.reserve(declared.size);
    std::array<std::uint8_t, 65536> chunk;
    const std::uint64_t most = MAX_ASSET_BYTES + 1;
    while (bytes.size() < most) {
        std::uint64_t want = std::min<std::uint64_t>(chunk.size(), most - bytes.size());
        zip_int64_t got = zip_fread(file, chunk.data(), want);
        if (got < 0) return attach_reading_context(Result<std::vector<std::uint8_t>>(Error(zip_file_strerror(file))), name);
        if (got == 0) break;
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    }
    if (bytes.size() > MAX_ASSET_BYTES) return Error("Expanded asset exceeds limit: " + std::string(name));
    // The zip reader checks the CRC but not the length: a stream that ends
    // early with a matching CRC would otherwise come back as a short asset.
    if (bytes.size() != declared.size)
        return attach_reading_context(
            Result<std::vector<std::uint8_t>>(Error("Entry length differs from its declared size")), name);
    return bytes;
}

bool asset_exists(const AssetPack& pack, std::string_view name) {
    return pack.index.contains(normalize_asset_path(name));
}

namespace {

// A name the map option can take back: "maps/{name}.bsp" must be the entry
// itself, and the name, which also names files (screenshots, reports) and
// goes on one line of the listing, has no control character and no empty,
// "." or ".." part.
bool usable_map_name(std::string_view name, std::string_view key) {
    if (key.size() != name.size() + 9) return false;
    if (std::ranges::any_of(name, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

std::vector<std::string> list_map_names(const AssetPack& pack) {
    std::vector<std::string> names;
    for (const auto& [key, entry] : pack.index) {
        std::string_view name = key;
        if (name.size() < 5 || !name.starts_with("maps/") || !name.ends_with(".bsp")) continue;
        while (name.starts_with("maps/")) name.remove_prefix(5);
        while (name.ends_with(".bsp")) name.remove_suffix(4);
        if (usable_map_name(name, key)) names.emplace_back(name);
    }
    return names;
}

std::vector<std::string> list_ftx_entries(const AssetPack& pack) {
    std::vector<std::string> names;
    for (const auto& [key, entry] : pack.index)
        if (key.ends_with(".ftx")) names.push_back(key);
    return names;
}

Result<std::string> fingerprint_asset_pack(const AssetPack& pack) {
    Sha256 hasher;
    std::vector<std::uint8_t> record;
    for (const auto& [key, where] : pack.index) {
        auto stat = TRY(stat_entry(pack.archives[where.archive]->zip(), where.entry));
        record.clear();
        put_le(record, key.size(), 8);
        record.insert(record.end(), key.begin(), key.end());
        put_le(record, stat.size, 8);
        put_le(record, stat.crc, 4);
        hasher.update(record);
    }
    auto digest = TRY(hasher.finish());
    return to_hex(digest);
}

bool is_language_archive(const std::filesystem::path& archive) {
    if (!archive.has_filename()) return false;
    std::string name = file_name_of(archive);
    if (!utf8_valid(name)) return false;
    return std::ranges::any_of(LANGUAGE_ARCHIVES, [&](std::string_view l) { return ascii_iequals(name, l); });
}

Result<std::vector<std::filesystem::path>> list_pack_archives(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return Error(ec.message());
    std::vector<std::filesystem::path> found;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) return Error(ec.message());
        const auto& path = it->path();
        if (!ascii_iequals(path.extension().string(), ".pk3")) continue;
        // A folder is no archive, whatever its name; anything else that is
        // not a file is refused by name when it is opened.
        std::error_code type_error;
        if (it->is_directory(type_error)) continue;
        found.push_back(path);
    }
    if (ec) return Error(ec.message());
    std::ranges::sort(found, [](const auto& a, const auto& b) { return file_name_of(a) < file_name_of(b); });
    return found;
}

namespace {

Result<std::string> fingerprint_of(const std::filesystem::path& root, std::vector<std::filesystem::path> archives) {
    auto pack = TRY(open_asset_pack(root, std::move(archives)));
    return fingerprint_asset_pack(pack);
}

std::optional<std::filesystem::path> find_game_data_folder(const std::filesystem::path& root) {
    std::filesystem::path at = root;
    while (true) {
        std::string last = file_name_of(at);
        if (utf8_valid(last) && ascii_iequals(last, "game-data")) return at;
        std::filesystem::path parent = at.parent_path();
        if (parent.empty() || parent == at) return std::nullopt;
        at = std::move(parent);
    }
}

}  // namespace

Result<PackIdentity> compute_pack_identity(const AssetPack& pack) {
    std::vector<std::filesystem::path> base;
    std::vector<std::filesystem::path> languages;
    for (const auto& path : pack.archive_paths) (is_language_archive(path) ? languages : base).push_back(path);

    PackIdentity identity;
    identity.base = TRY(fingerprint_of(pack.root, base));
    identity.accepted.push_back(TRY(fingerprint_asset_pack(pack)));

    if (auto game_data = find_game_data_folder(pack.root)) {
        std::error_code ec;
        std::vector<std::filesystem::path> listed;
        for (std::filesystem::directory_iterator it(*game_data / "languages", ec), end; !ec && it != end;
             it.increment(ec))
            if (is_language_archive(it->path())) listed.push_back(it->path());
        std::ranges::sort(listed, [](const auto& a, const auto& b) { return file_name_of(a) < file_name_of(b); });
        languages.insert(languages.end(), listed.begin(), listed.end());
    }

    std::vector<std::vector<std::filesystem::path>> variants{base};
    for (const auto& path : languages) {
        if (!ascii_iequals(file_name_of(path), ENGLISH_ARCHIVE)) continue;
        auto set = base;
        set.push_back(path);
        if (auto fp = fingerprint_of(pack.root, set)) {
            identity.accepted.push_back(std::move(*fp));
            variants.push_back(std::move(set));
        }
    }
    const std::size_t existing = variants.size();
    for (const auto& path : languages) {
        if (ascii_iequals(file_name_of(path), ENGLISH_ARCHIVE)) continue;
        for (std::size_t v = 0; v < existing; ++v) {
            auto set = variants[v];
            set.push_back(path);
            if (auto fp = fingerprint_of(pack.root, std::move(set))) identity.accepted.push_back(std::move(*fp));
        }
    }
    std::ranges::sort(identity.accepted);
    identity.accepted.erase(std::unique(identity.accepted.begin(), identity.accepted.end()), identity.accepted.end());
    return identity;
}

}  // namespace orr
