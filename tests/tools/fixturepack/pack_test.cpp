#include <gtest/gtest.h>

#include <fstream>

#include "fixturepack/pack.hpp"
#include "fixturepack/wav.hpp"
#include "tools_run.hpp"

namespace orr::fixturepack {
namespace {

std::filesystem::path source_root() {
    auto root = test::scratch("pack-src");
    std::filesystem::create_directories(root / "maps");
    std::ofstream(root / "maps/x.fxmap") << "map x\nshader s textures/s\nbox s mins=0,0,0 maxs=64,64,8\n"
                                            "ent info_player_start origin=32,32,8\n";
    std::ofstream(root / "a.txt") << "alpha\n";
    return root;
}

const char* MANIFEST = R"(# two archives
archive pak0.pk3
map maps/x.bsp maps/x.fxmap
file notes/a.txt a.txt stored
texture textures/t.tga checker 8 8 255,0,0 0,0,255 4
texture textures/t.jpg solid 8 8 10,200,10
sound sound/s.wav tone 440 100 22050 1
archive PAK1.pk3
file notes/a.txt a.txt
folder maps
)";

TEST(Pack, BuildsArchivesInManifestOrder) {
    const auto root = source_root();
    auto pack = build_pack(MANIFEST, "m", root);
    ASSERT_TRUE(pack) << pack.error().full();
    ASSERT_EQ(pack->size(), 2u);
    EXPECT_EQ((*pack)[0].name, "pak0.pk3");
    ASSERT_EQ((*pack)[0].entries.size(), 5u);
    EXPECT_EQ((*pack)[0].entries[1].name, "notes/a.txt");
    EXPECT_EQ((*pack)[0].entries[1].method, ZipMethod::stored);
    EXPECT_EQ((*pack)[0].entries[1].size, 6u);
    EXPECT_EQ((*pack)[1].entries[0].method, ZipMethod::deflated);
    EXPECT_EQ((*pack)[1].entries[1].name, "maps/");
    // Same sources, same bytes.
    auto again = build_pack(MANIFEST, "m", root);
    ASSERT_TRUE(again);
    EXPECT_EQ((*pack)[0].bytes, (*again)[0].bytes);
    EXPECT_EQ((*pack)[1].bytes, (*again)[1].bytes);
}

TEST(Pack, UnzipAndPythonZipfileAcceptTheArchives) {
    const auto root = source_root();
    const auto out = test::scratch("pack-out");
    auto pack = build_pack(MANIFEST, "m", root);
    ASSERT_TRUE(pack);
    ASSERT_TRUE(write_pack(*pack, out));
    for (const char* name : {"pak0.pk3", "PAK1.pk3"}) {
        const auto path = (out / name).string();
        auto u = test::run_tool("unzip -tq " + path);
        EXPECT_EQ(u.status, 0) << u.output;
        auto py = test::run_tool("python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                                 "bad = z.testzip(); print(bad); sys.exit(bad is not None)\" " + path);
        EXPECT_EQ(py.status, 0) << py.output;
    }
    auto listing = test::run_tool("unzip -Z1 " + (out / "pak0.pk3").string());
    EXPECT_EQ(listing.output, "maps/x.bsp\nnotes/a.txt\ntextures/t.tga\ntextures/t.jpg\nsound/s.wav\n");
}

TEST(Pack, SoundListsNameOneEntryALine) {
    const auto root = source_root();
    std::ofstream(root / "list.txt") << "# preloads\r\nsound/a b.wav\r\n\nsound/music/c.mp3\n";
    auto pack = build_pack("archive a.pk3\nsound-list list.txt noise 3 100 8000 1 stored\n", "m", root);
    ASSERT_TRUE(pack) << pack.error().full();
    const auto& entries = (*pack)[0].entries;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "sound/a b.wav");
    EXPECT_EQ(entries[0].size, write_wav({.waveform = Waveform::noise, .duration_ms = 100, .rate = 8000, .seed = 3})->size());
    EXPECT_EQ(entries[1].name, "sound/music/c.mp3");
    EXPECT_EQ(entries[1].method, ZipMethod::stored);
    auto missing = build_pack("archive a.pk3\nsound-list none.txt tone 440 100 8000 1\n", "m", root);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().full().find("Cannot open"), std::string::npos) << missing.error().full();
}

TEST(Pack, WritingRemovesStaleArchivesOnly) {
    const auto root = source_root();
    const auto out = test::scratch("pack-stale");
    std::ofstream(out / "old.PK3") << "x";
    std::ofstream(out / "keep.txt") << "x";
    auto pack = build_pack("archive pak0.pk3\nfile a.txt a.txt\n", "m", root);
    ASSERT_TRUE(pack);
    ASSERT_TRUE(write_pack(*pack, out));
    EXPECT_FALSE(std::filesystem::exists(out / "old.PK3"));
    EXPECT_TRUE(std::filesystem::exists(out / "keep.txt"));
    EXPECT_TRUE(std::filesystem::exists(out / "pak0.pk3"));
}

TEST(Pack, FaultFormsReachTheCentralDirectory) {
    const auto root = source_root();
    const auto out = test::scratch("pack-fault");
    auto pack = build_pack("archive f.pk3\nfile a.txt a.txt stored\nfault-duplicate a.txt a.txt stored\n"
                           "fault-size a.txt 134217729\nfault-name ../up.txt a.txt\n",
                           "m", root);
    ASSERT_TRUE(pack) << pack.error().full();
    ASSERT_TRUE(write_pack(*pack, out));
    auto py = test::run_tool("python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                             "print([(i.filename, i.file_size) for i in z.infolist()])\" " + (out / "f.pk3").string());
    EXPECT_EQ(py.output, "[('a.txt', 6), ('a.txt', 134217729), ('../up.txt', 6)]\n");
}

TEST(Pack, PatchedContentKeepsAValidArchive) {
    const auto root = source_root();
    const auto out = test::scratch("pack-patch");
    auto pack = build_pack("archive p.pk3\nfile a.txt a.txt stored\nfile b.txt a.txt\n"
                           "fault-patch a.txt 1 4142\nfault-patch b.txt 5 21\n",
                           "m", root);
    ASSERT_TRUE(pack) << pack.error().full();
    ASSERT_TRUE(write_pack(*pack, out));
    // zipfile checks each CRC as it reads, so the new bytes must be declared.
    auto py = test::run_tool("python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                             "print([z.read(n) for n in z.namelist()])\" " + (out / "p.pk3").string());
    EXPECT_EQ(py.output, "[b'aABha\\n', b'alpha!']\n");
}

TEST(Pack, CutTexturesKeepTheirFirstBytes) {
    const auto root = source_root();
    auto whole = build_pack("archive w.pk3\ntexture t.tga solid 4 4 1,2,3\n", "m", root);
    auto cut = build_pack("archive c.pk3\nfault-cut-texture t.tga half solid 4 4 1,2,3\n"
                          "fault-cut-texture h.tga 18 solid 4096 4096 1,2,3 stored\n",
                          "m", root);
    ASSERT_TRUE(whole) << whole.error().full();
    ASSERT_TRUE(cut) << cut.error().full();
    ASSERT_EQ((*cut)[0].entries.size(), 2u);
    EXPECT_EQ((*cut)[0].entries[0].size, (*whole)[0].entries[0].size / 2);
    EXPECT_EQ((*cut)[0].entries[1].size, 18u);
    EXPECT_EQ((*cut)[0].entries[1].method, ZipMethod::stored);
}

TEST(Pack, RefusesBadManifests) {
    const auto root = source_root();
    struct Case {
        const char* text;
        const char* part;
    };
    const Case cases[] = {
        {"file a a.txt\n", "first line must be archive"},
        {"archive a/b.pk3\n", "ending in .pk3"},
        {"archive a.zip\n", "ending in .pk3"},
        {"archive a.pk3\narchive A.PK3\n", "given twice"},
        {"archive a.pk3\nfile x ../a.txt\n", "Source"},
        {"archive a.pk3\nfile x /etc/passwd\n", "Source"},
        {"archive a.pk3\nfile ../x a.txt\n", "Zip entry"},
        {"archive a.pk3\nfile x a.txt\nfile x a.txt\n", "Duplicate zip entry"},
        {"archive a.pk3\nfile x missing.txt\n", "Cannot open"},
        {"archive a.pk3\ntexture t.tga solid 0 4 1,2,3\n", "1 to 4096"},
        {"archive a.pk3\ntexture t.tga solid 4 4 1,2,300\n", "0..255"},
        {"archive a.pk3\nsound s.wav tone 440 1 22050 1\n", "whole number of frames"},
        {"archive a.pk3\nfault-size nothing 5\n", "No earlier entry"},
        {"archive a.pk3\nfault-patch a.txt 0 00\n", "No earlier entry"},
        {"archive a.pk3\nfile x a.txt\nfault-patch x 5 0000\n", "past the end"},
        {"archive a.pk3\nfile x a.txt\nfault-patch x 0 abc\n", "even number"},
        {"archive a.pk3\nfile x a.txt\nfault-patch x 0 zz\n", "Not hex"},
        {"archive a.pk3\nfault-cut-texture t.tga 5000 solid 4 4 1,2,3\n", "leaves it whole"},
        {"archive a.pk3\nfault-cut-texture t.tga some solid 4 4 1,2,3\n", "Not a number"},
        {"archive a.pk3\nteleport x\n", "Unknown manifest line"},
        {"# nothing\n", "names no archive"},
    };
    for (const auto& c : cases) {
        auto p = build_pack(c.text, "m", root);
        ASSERT_FALSE(p) << c.text;
        EXPECT_NE(p.error().full().find(c.part), std::string::npos) << c.text << " -> " << p.error().full();
    }
}

// The committed manifests build, twice to the same bytes.
TEST(Pack, CommittedManifestsAreDeterministic) {
    const std::filesystem::path root = ORR_FIXTURE_ROOT;
    for (const auto& entry : std::filesystem::directory_iterator(root / "packs")) {
        if (entry.path().extension() != ".manifest") continue;
        auto a = build_pack_file(entry.path(), root);
        ASSERT_TRUE(a) << a.error().full();
        auto b = build_pack_file(entry.path(), root);
        ASSERT_TRUE(b);
        ASSERT_EQ(a->size(), b->size());
        for (std::size_t i = 0; i < a->size(); ++i) EXPECT_EQ((*a)[i].bytes, (*b)[i].bytes) << entry.path();
    }
}

}  // namespace
}  // namespace orr::fixturepack
