#include "assets/asset_pack.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <sys/stat.h>

#include "core/digest.hpp"
#include "zip_builder.hpp"

namespace orr {
namespace {

using test::TempFolder;
using test::write_zip;
using test::ZipEntry;

std::string text_of(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(AssetPack, NormalisesSlashesAndAsciiCaseOnly) {
    struct Case {
        std::string name, key;
    };
    const Case cases[] = {
        {"Maps\\Garden1.BSP", "maps/garden1.bsp"},
        {"/Leading//Double/./..\\x", "/leading//double/./../x"},
        {"\xC3\x84rger.TGA", "\xC3\x84rger.tga"},  // non-ASCII bytes stay as they are
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(normalize_asset_path(c.name), c.key) << c.name;
}

TEST(AssetPack, FindsNameWrittenWithBackslashesAndCapitals) {
    TempFolder dir("pack");
    write_zip(dir.path() / "pak0.pk3", {{.name = "textures/wall/a.tga", .data = "AAAA"},
                                        {.name = "Sound\\Door.WAV", .data = "wave", .deflate = true}});
    auto pack = open_asset_pack(dir.path(), {dir.path() / "pak0.pk3"});
    ASSERT_TRUE(pack) << pack.error().full();
    auto a = read_asset_bytes(*pack, "Textures\\WALL\\a.TGA");
    ASSERT_TRUE(a) << a.error().full();
    EXPECT_EQ(text_of(*a), "AAAA");
    auto door = read_asset_bytes(*pack, "sound/door.wav");
    ASSERT_TRUE(door) << door.error().full();
    EXPECT_EQ(text_of(*door), "wave");
    EXPECT_TRUE(asset_exists(*pack, "SOUND/door.wav"));

    auto missing = read_asset_bytes(*pack, "Textures\\Missing.TGA");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().full(), "Asset not found: Textures\\Missing.TGA");
    EXPECT_FALSE(asset_exists(*pack, "textures/missing.tga"));
}

TEST(AssetPack, LaterArchiveByNameWinsWhateverTheListOrder) {
    TempFolder dir("pack");
    write_zip(dir.path() / "pak0.pk3", {{.name = "textures/a.tga", .data = "zero"}});
    write_zip(dir.path() / "PAK1.pk3", {{.name = "textures/a.tga", .data = "one"}});
    const std::vector<std::vector<std::filesystem::path>> orders = {
        {dir.path() / "pak0.pk3", dir.path() / "PAK1.pk3"},
        {dir.path() / "PAK1.pk3", dir.path() / "pak0.pk3"},
    };
    for (const auto& order : orders) {
        auto pack = open_asset_pack(dir.path(), order);
        ASSERT_TRUE(pack) << pack.error().full();
        EXPECT_EQ(text_of(read_asset_bytes(*pack, "textures/a.tga").value()), "one");
        ASSERT_EQ(pack->archive_paths.size(), 2u);
        EXPECT_EQ(pack->archive_paths[1].filename(), "PAK1.pk3");
    }
}

TEST(AssetPack, ArchiveSortKeyIsLowerCaseFileNameWithPrefixFirst) {
    TempFolder dir("pack");
    for (auto name : {"pak0.pk3", "pak0.pk3x", "Pak0.pk", "b.pk3"}) write_zip(dir.path() / name, {{.name = name, .data = "x"}});
    auto pack = open_asset_pack(dir.path(), {dir.path() / "pak0.pk3x", dir.path() / "b.pk3", dir.path() / "pak0.pk3",
                                             dir.path() / "Pak0.pk"});
    ASSERT_TRUE(pack) << pack.error().full();
    std::vector<std::string> names;
    for (const auto& p : pack->archive_paths) names.push_back(p.filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"b.pk3", "Pak0.pk", "pak0.pk3", "pak0.pk3x"}));
}

TEST(AssetPack, LaterEntryOfOneArchiveWinsAndFolderEntriesAreSkipped) {
    TempFolder dir("pack");
    write_zip(dir.path() / "pak0.pk3", {{.name = "maps/"},
                                        {.name = "maps\\sub\\"},
                                        {.name = "maps/a.bsp", .data = "first"},
                                        {.name = "MAPS/A.BSP", .data = "second"}});
    auto pack = open_asset_pack(dir.path(), {dir.path() / "pak0.pk3"});
    ASSERT_TRUE(pack) << pack.error().full();
    EXPECT_EQ(text_of(read_asset_bytes(*pack, "maps/a.bsp").value()), "second");
    EXPECT_FALSE(asset_exists(*pack, "maps/"));
    EXPECT_FALSE(asset_exists(*pack, "maps/sub/"));
    EXPECT_EQ(pack->index.size(), 1u);
}

TEST(AssetPack, ReadFailuresCarryThePartMessages) {
    TempFolder dir("pack");
    const std::string zeros(MAX_ASSET_BYTES + 1, '\0');
    write_zip(dir.path() / "pak0.pk3",
              {
                  {.name = "Big/Declared.dat", .data = "four", .size = 0x08000001},
                  {.name = "bomb.dat", .data = zeros, .deflate = true, .size = 10},
                  {.name = "Bad/Crc.txt", .data = "hello", .crc = 0x12345678},
                  {.name = "short.dat", .data = "four", .size = 10},
                  {.name = "exact.dat", .data = std::string(1000, 'x'), .deflate = true},
              });
    auto pack = open_asset_pack(dir.path(), {dir.path() / "pak0.pk3"});
    ASSERT_TRUE(pack) << pack.error().full();

    struct Case {
        std::string name;
        std::string outer;
    };
    const Case cases[] = {
        {"BIG\\declared.dat", "Asset exceeds 128 MiB limit: BIG\\declared.dat"},
        {"bomb.dat", "Expanded asset exceeds limit: bomb.dat"},
        {"bad/CRC.txt", "Reading bad/CRC.txt"},
        {"short.dat", "Reading short.dat"},
    };
    for (const auto& c : cases) {
        auto r = read_asset_bytes(*pack, c.name);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().message(), c.outer);
    }
    auto crc = read_asset_bytes(*pack, "bad/crc.txt");
    ASSERT_EQ(crc.error().chain().size(), 2u);  // over the zip reader's own message

    auto exact = read_asset_bytes(*pack, "exact.dat");
    ASSERT_TRUE(exact) << exact.error().full();
    EXPECT_EQ(exact->size(), 1000u);
}

TEST(AssetPack, OpenFailures) {
    TempFolder dir("pack");
    test::write_file(dir.path() / "junk.pk3", "this is not a zip archive at all, just text");
    write_zip(dir.path() / "good.pk3", {{.name = "a.txt", .data = "a"}});

    auto empty = open_asset_pack(dir.path(), {});
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().full(), "No PK3 archives found in " + dir.path().string());

    auto junk = open_asset_pack(dir.path(), {dir.path() / "good.pk3", dir.path() / "junk.pk3"});
    ASSERT_FALSE(junk);
    EXPECT_EQ(junk.error().message(), "Invalid PK3: " + (dir.path() / "junk.pk3").string());
    EXPECT_EQ(junk.error().chain().size(), 2u);

    // Archives that cannot be opened are named, and nothing waits on a FIFO.
    const auto fifo = dir.path() / "zz.pk3";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink(dir.path() / "gone.pk3", dir.path() / "dangling.pk3");
    struct Case {
        std::filesystem::path archive;
        std::string error;
    };
    const Case cases[] = {
        {dir.path() / "absent.pk3", "Cannot open " + (dir.path() / "absent.pk3").string() + ": No such file or directory"},
        {dir.path() / "dangling.pk3",
         "Cannot open " + (dir.path() / "dangling.pk3").string() + ": No such file or directory"},
        {fifo, "Cannot read " + fifo.string() + ": not a regular file"},
    };
    for (const Case& c : cases) {
        auto r = open_asset_pack(dir.path(), {dir.path() / "good.pk3", c.archive});
        ASSERT_FALSE(r) << c.archive;
        EXPECT_EQ(r.error().full(), c.error);
    }
}

TEST(AssetPack, EntriesThatCannotBeOpenedFailTheOpen) {
    // Only stored and deflated entries can be read; an archive holding
    // anything else is refused when it is indexed, not on first read.
    TempFolder dir("pack");
    write_zip(dir.path() / "p.pk3", {{.name = "ok.txt", .data = "1"}, {.name = "b.bz2", .data = "xx", .method = 12}});
    auto pack = open_asset_pack(dir.path(), {dir.path() / "p.pk3"});
    ASSERT_FALSE(pack);
    EXPECT_EQ(pack.error().message(), "Invalid PK3: " + (dir.path() / "p.pk3").string());
    EXPECT_EQ(pack.error().chain().size(), 2u);
}

TEST(AssetPack, RefusesEntryNamesThatLeaveTheirFolder) {
    struct Case {
        std::string name;
        bool refused;
    };
    const Case cases[] = {
        {"maps/../../etc/x.bsp", true},
        {"..\\x.bsp", true},
        {"maps/..", true},
        {"/etc/passwd", true},
        {"\\windows\\x", true},
        {"C:/x.bsp", true},
        {"maps/..x.bsp", false},
        {"maps/x..bsp", false},
        {"maps/./x.bsp", false},
    };
    TempFolder dir("pack");
    for (const auto& c : cases) {
        write_zip(dir.path() / "p.pk3", {{.name = "ok.txt", .data = "1"}, {.name = c.name, .data = "2"}});
        auto pack = open_asset_pack(dir.path(), {dir.path() / "p.pk3"});
        EXPECT_EQ(!pack, c.refused) << c.name;
        if (!pack) {
            EXPECT_EQ(pack.error().message(), "Invalid PK3: " + (dir.path() / "p.pk3").string());
            EXPECT_EQ(pack.error().chain().back(), "Unsafe entry name: " + normalize_asset_path(c.name));
        }
    }
}

TEST(AssetPack, NoKeyEverHoldsANulByte) {
    // The zip reader hands names over as C strings, so a NUL inside a stored
    // name must not survive into a key where it would cut a later file name.
    TempFolder dir("pack");
    write_zip(dir.path() / "p.pk3", {{.name = std::string("maps/a\0b.bsp", 12), .data = "2"}});
    auto pack = open_asset_pack(dir.path(), {dir.path() / "p.pk3"});
    if (pack) {
        for (const auto& [key, entry] : pack->index) EXPECT_EQ(key.find('\0'), std::string::npos);
    }
}

TEST(AssetPack, MapNamesAreOnlyThoseTheMapOptionTakesBack) {
    TempFolder dir("pack");
    write_zip(dir.path() / "p.pk3", {{.name = "maps/garden1.bsp"},
                                     {.name = "maps/sub/x.bsp"},
                                     {.name = "maps/readme.txt"},
                                     // Stripped to "a", which "maps/a.bsp" would have to hold.
                                     {.name = "maps/maps/a.bsp.bsp"},
                                     {.name = "maps/.bsp"},
                                     {.name = "maps/..bsp"},
                                     {.name = "maps/...bsp"},
                                     {.name = "maps/sub/..bsp"},
                                     {.name = "maps/two\nlines.bsp"},
                                     {.name = "maps/tab\there.bsp"},
                                     {.name = "maps/del\x7f.bsp"},
                                     {.name = "maps/caf\xc3\xa9.bsp"},
                                     {.name = "other/maps/b.bsp"},
                                     {.name = "Maps/Hatter1.BSP"}});
    auto pack = open_asset_pack(dir.path(), {dir.path() / "p.pk3"});
    ASSERT_TRUE(pack) << pack.error().full();
    EXPECT_EQ(list_map_names(*pack), (std::vector<std::string>{"caf\xc3\xa9", "garden1", "hatter1", "sub/x"}));
    for (const std::string& name : list_map_names(*pack)) EXPECT_TRUE(asset_exists(*pack, "maps/" + name + ".bsp"));
}

TEST(AssetPack, FtxEntriesAreIndexKeysInIndexOrder) {
    TempFolder dir("pack");
    // Nothing is read from the entries, so their bytes need not be images.
    write_zip(dir.path() / "p.pk3", {{.name = "textures/b.ftx"},
                                     {.name = "Textures/A.FTX"},
                                     {.name = "textures/c.ftx.tga"},
                                     {.name = "ftx"},
                                     {.name = "models/z/skin.ftx"}});
    auto pack = open_asset_pack(dir.path(), {dir.path() / "p.pk3"});
    ASSERT_TRUE(pack) << pack.error().full();
    EXPECT_EQ(list_ftx_entries(*pack),
              (std::vector<std::string>{"models/z/skin.ftx", "textures/a.ftx", "textures/b.ftx"}));
}

void put_le(std::string& out, std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

TEST(AssetPack, FingerprintDigestsKeysSizesAndCrcsOnly) {
    TempFolder dir("pack");
    write_zip(dir.path() / "one.pk3", {{.name = "B.txt", .data = "bee"}, {.name = "a.txt", .data = "a", .deflate = true}});
    write_zip(dir.path() / "x.pk3", {{.name = "a.txt", .data = "a"}});
    write_zip(dir.path() / "y.pk3", {{.name = "b.txt", .data = "bee", .deflate = true}});
    write_zip(dir.path() / "changed.pk3", {{.name = "a.txt", .data = "A"}, {.name = "b.txt", .data = "bee"}});

    std::string stream;
    for (auto [key, data] : {std::pair{"a.txt", "a"}, std::pair{"b.txt", "bee"}}) {
        put_le(stream, std::strlen(key), 8);
        stream += key;
        put_le(stream, std::strlen(data), 8);
        put_le(stream, test::crc_of(data), 4);
    }
    const std::string expected = sha256_hex(stream).value();

    auto one = open_asset_pack(dir.path(), {dir.path() / "one.pk3"}).value();
    auto two = open_asset_pack(dir.path(), {dir.path() / "y.pk3", dir.path() / "x.pk3"}).value();
    auto changed = open_asset_pack(dir.path(), {dir.path() / "changed.pk3"}).value();
    EXPECT_EQ(fingerprint_asset_pack(one).value(), expected);
    EXPECT_EQ(fingerprint_asset_pack(two).value(), expected);
    EXPECT_NE(fingerprint_asset_pack(changed).value(), expected);
    EXPECT_EQ(expected.size(), 64u);
}

TEST(AssetPack, LanguageArchives) {
    struct Case {
        std::filesystem::path path;
        bool language;
    };
    const Case cases[] = {
        {"data/PAK4_English.PK3", true}, {"base_d.pk3", true},          {"x/base_s.pk3", true},
        {"pak4_italian.pk3", false},     {"data/", false},              {"pak0.pk3", false},
        {"base_d.pk3.bak", false},       {"data/\xFF" "base_d.pk3", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_language_archive(c.path), c.language) << c.path;
}

TEST(AssetPack, IdentityWithoutLanguagesIsItsOwnFingerprint) {
    TempFolder dir("pack");
    write_zip(dir.path() / "pak0.pk3", {{.name = "a.txt", .data = "a"}});
    auto pack = open_asset_pack(dir.path(), {dir.path() / "pak0.pk3"}).value();
    auto identity = compute_pack_identity(pack);
    ASSERT_TRUE(identity) << identity.error().full();
    EXPECT_EQ(identity->accepted, std::vector<std::string>{identity->base});
    EXPECT_EQ(identity->base, fingerprint_asset_pack(pack).value());
}

TEST(AssetPack, IdentityOfOnlyLanguageArchivesFails) {
    TempFolder dir("pack");
    write_zip(dir.path() / "pak4_english.pk3", {{.name = "a.txt", .data = "a"}});
    auto pack = open_asset_pack(dir.path(), {dir.path() / "pak4_english.pk3"});
    ASSERT_TRUE(pack) << pack.error().full();
    auto identity = compute_pack_identity(*pack);
    ASSERT_FALSE(identity);
    EXPECT_EQ(identity.error().full(), "No PK3 archives found in " + dir.path().string());
}

TEST(AssetPack, IdentityAcceptsLanguageVariantsOfTheGameDataFolder) {
    TempFolder top("pack");
    const auto game = top.path() / "Game-Data";
    const auto root = game / "base";
    write_zip(root / "pak0.pk3", {{.name = "a.txt", .data = "a"}});
    write_zip(game / "languages" / "pak4_english.pk3", {{.name = "en.txt", .data = "en"}});
    write_zip(game / "languages" / "base_g.pk3", {{.name = "de.txt", .data = "de"}});
    write_zip(game / "languages" / "pak4_french.pk3", std::vector<ZipEntry>{});
    test::write_file(game / "languages" / "base_f.pk3", "broken");  // fails silently
    write_zip(game / "languages" / "other.pk3", {{.name = "o.txt", .data = "o"}});

    auto fp = [&](std::vector<std::filesystem::path> set) {
        return fingerprint_asset_pack(open_asset_pack(root, std::move(set)).value()).value();
    };
    const auto base = root / "pak0.pk3";
    const auto en = game / "languages" / "pak4_english.pk3";
    const auto de = game / "languages" / "base_g.pk3";
    const auto fr = game / "languages" / "pak4_french.pk3";
    std::vector<std::string> expected = {fp({base}),          fp({base, en}),     fp({base, de}),
                                         fp({base, en, de}), fp({base, fr}),     fp({base, en, fr})};
    std::ranges::sort(expected);
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());

    auto pack = open_asset_pack(root, {base}).value();
    auto identity = compute_pack_identity(pack);
    ASSERT_TRUE(identity) << identity.error().full();
    EXPECT_EQ(identity->base, fp({base}));
    EXPECT_EQ(identity->accepted, expected);
}

TEST(AssetPack, ListsPk3FilesInByteOrder) {
    TempFolder dir("pack");
    for (auto name : {"pak1.PK3", "Pak0.pk3", "readme.txt", "b.pk3", "a.pk4"}) test::write_file(dir.path() / name, "x");
    auto listed = list_pack_archives(dir.path());
    ASSERT_TRUE(listed) << listed.error().full();
    std::vector<std::string> names;
    for (const auto& p : *listed) names.push_back(p.filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"Pak0.pk3", "b.pk3", "pak1.PK3"}));
    EXPECT_FALSE(list_pack_archives(dir.path() / "absent"));

    // A folder is skipped whatever its name; other non-files stay listed so
    // that opening them names them.
    std::filesystem::create_directory(dir.path() / "x.pk3");
    std::filesystem::create_directory_symlink(dir.path() / "x.pk3", dir.path() / "y.pk3");
    ASSERT_EQ(::mkfifo((dir.path() / "zz.pk3").c_str(), 0600), 0);
    names.clear();
    const auto relisted = list_pack_archives(dir.path());
    ASSERT_TRUE(relisted) << relisted.error().full();
    for (const auto& p : *relisted) names.push_back(p.filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"Pak0.pk3", "b.pk3", "pak1.PK3", "zz.pk3"}));
}

}  // namespace
}  // namespace orr
