// The save file: envelope, checksum, version gates, game data, size limits,
// slots and backups, and the canonical text the checksum is taken over.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include <fmt/format.h>

#include "core/digest.hpp"
#include "core/json/reader.hpp"
#include "core/json/writer.hpp"
#include "save/save_file.hpp"
#include "save/save_guards.hpp"
#include "save_fixture.hpp"

namespace orr::save {
namespace {

using testing::minimal_game;
using testing::minimal_level;
using testing::object_of;
using testing::ScratchFolder;
using testing::store_in;

void set(json::Value& root, std::initializer_list<std::string_view> path, json::Value value) {
    std::vector<std::string_view> keys(path);
    json::Value* v = &root;
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) v = v->as_object()->find(keys[i]);
    v->as_object()->insert(std::string(keys.back()), std::move(value));
}

void erase(json::Value& root, std::initializer_list<std::string_view> path) {
    std::vector<std::string_view> keys(path);
    json::Value* v = &root;
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) v = v->as_object()->find(keys[i]);
    v->as_object()->erase(keys.back());
}

std::string envelope(std::string_view format, std::uint32_t version, std::string_view game_data,
                     const std::string& payload_text, const std::string& checksum, std::string_view tail = "") {
    return fmt::format(R"({{"format":"{}","version":{},"game_data":"{}","saved_at":1000,"checksum":"{}","payload":{}{}}})",
                       format, version, game_data, checksum, payload_text, tail);
}

std::string file_for(const json::Value& payload, std::uint32_t version = SAVE_VERSION,
                     std::string_view game_data = std::string(64, '0'), std::string_view format = SAVE_FORMAT) {
    const std::string text = json::to_text(payload);
    return envelope(format, version, game_data, text, *sha256_hex(text));
}

// Keys in reverse byte order, one member a line: not the canonical text, but
// the same value.
void reordered(std::string& out, const json::Value& v) {
    if (const json::Object* o = v.as_object()) {
        out += "{\n";
        bool first = true;
        for (auto it = o->members().rbegin(); it != o->members().rend(); ++it) {
            if (!first) out += ",\n";
            first = false;
            out += "  ";
            json::append_quoted(out, it->first);
            out += " : ";
            reordered(out, it->second);
        }
        out += "\n}";
    } else if (const json::Array* a = v.as_array()) {
        out += "[ ";
        for (std::size_t i = 0; i < a->size(); ++i) {
            if (i) out += " , ";
            reordered(out, (*a)[i]);
        }
        out += " ]";
    } else {
        json::append_text(out, v);
    }
}

std::string read_all(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const SaveStore STORE{"unused", std::string(64, '0'), {std::string(64, 'a')}};

TEST(SaveFile, SlotPaths) {
    EXPECT_EQ(save_path_for_slot("d", SaveSlot::Slot1, false), "d/slot1.json");
    EXPECT_EQ(save_path_for_slot("d", SaveSlot::Slot1, true), "d/slot1.previous.json");
    EXPECT_EQ(save_path_for_slot("d", SaveSlot::Quick, false), "d/quick.json");
    EXPECT_EQ(slot_from_name("auto"), SaveSlot::Auto);
    EXPECT_EQ(slot_from_name("../x"), std::nullopt);
}

TEST(SaveFile, ReadingTable) {
    const json::Value good = write_game_value(minimal_game());
    struct Case {
        std::string name;
        std::function<std::string()> file;
        const char* error;  // full chain; nullptr: loads
    };
    auto with = [&](std::function<void(json::Value&)> change, std::uint32_t version = SAVE_VERSION) {
        return [=] {
            json::Value p = good;
            change(p);
            return file_for(p, version);
        };
    };
    auto keep = [](json::Value&) {};
    const json::Value controller_state = object_of({{"demo", object_of({{"version", json::Value(std::uint64_t{1})}})}});
    const std::vector<Case> cases = {
        {"good", with(keep), nullptr},
        {"not json", [] { return std::string("{\"format\":"); }, "Save file is damaged or incomplete: EOF while parsing a value at line 1 column 10"},
        {"trailing bytes", [&] { return file_for(good) + "x"; }, "Save file is damaged or incomplete: trailing characters at line 1 column "},
        {"trailing white space", [&] { return file_for(good) + " \n"; }, nullptr},
        {"other format", [&] { return file_for(good, 12, std::string(64, '0'), "other"); }, "This save uses an unsupported format version"},
        {"version 0", with(keep, 0), "This save uses an unsupported format version"},
        {"version 13", with(keep, 13), "This save uses an unsupported format version"},
        {"version 1", with(keep, 1), nullptr},
        {"other game data", [&] { return file_for(good, 12, std::string(64, 'b')); }, "This save belongs to different game data"},
        {"accepted game data", [&] { return file_for(good, 12, std::string(64, 'a')); }, nullptr},
        {"tampered", [&] {
             json::Value p = good;
             const std::string sum = *sha256_hex(json::to_text(p));
             set(p, {"view", "yaw"}, json::Value(0.5));
             return envelope(SAVE_FORMAT, 12, std::string(64, '0'), json::to_text(p), sum);
         }, "Save integrity check failed"},
        {"re-indented, keys reordered", [&] {
             std::string text;
             reordered(text, good);
             return envelope(SAVE_FORMAT, 12, std::string(64, '0'), text, *sha256_hex(json::to_text(good)));
         }, nullptr},
        {"number too large", with([](json::Value& p) { set(p, {"view", "yaw"}, json::Value(std::uint64_t{1'000'000'000'001})); }), "Invalid save number"},
        {"controller state in 11", with([&](json::Value& p) { set(p, {"campaign", "levels", "testmap$first", "interactions", "levels"}, controller_state); }, 11),
         "Saved level-controller state needs save format 12"},
        {"controller state in 12", with([&](json::Value& p) { set(p, {"campaign", "levels", "testmap$first", "interactions", "levels"}, controller_state); }), nullptr},
        {"no dice in 3", with([](json::Value& p) { erase(p, {"character", "projectiles", "dice"}); }, 3), "Saved Demon Dice state is missing"},
        {"negative dice count", with([](json::Value& p) { set(p, {"character", "projectiles", "dice_count"}, json::Value(std::int64_t{-1})); }), "Saved Demon Dice state is missing"},
        {"no dice in 2", with([](json::Value& p) { erase(p, {"character", "projectiles", "dice"}); }, 2), nullptr},
        {"no breath in 9", with([](json::Value& p) { erase(p, {"player", "breath"}); }, 9), "Saved breath state is missing"},
        {"no breath in 8", with([](json::Value& p) { erase(p, {"player", "breath"}); }, 8), nullptr},
        {"difficulty not text in 10", with([](json::Value& p) { set(p, {"stats", "difficulty"}, json::Value(std::uint64_t{1})); }, 10), "Saved power-up state is missing"},
        {"no loot in 10", with([](json::Value& p) { erase(p, {"stats", "loot"}); }, 10), "Saved power-up state is missing"},
        {"no notarget in 11", with([](json::Value& p) { erase(p, {"stats", "notarget"}); }, 11), "Saved console targeting flag is missing"},
        {"not a game", with([](json::Value& p) { erase(p, {"view"}); }), "Save contains invalid gameplay state: missing field `view`"},
        {"extra key", with([](json::Value& p) { set(p, {"unknown"}, json::Value(true)); }), nullptr},
        {"pitch 1.57", with([](json::Value& p) { set(p, {"view", "pitch"}, json::Value(1.57f)); }), "Invalid saved player position/view"},
        {"no shared state", with([](json::Value& p) { erase(p, {"campaign", "levels", "testmap$first", "interactions", "shared"}); }),
         "Saved shared entity state is missing"},
        {"no shared state in 1", with([](json::Value& p) { erase(p, {"campaign", "levels", "testmap$first", "interactions", "shared"}); }, 1), nullptr},
    };
    for (const Case& c : cases) {
        const Result<LoadedSave> r = parse_and_verify_save(STORE, c.file());
        if (!c.error) {
            EXPECT_TRUE(r) << c.name << ": " << r.error().full();
            continue;
        }
        ASSERT_FALSE(r) << c.name;
        EXPECT_TRUE(r.error().full().starts_with(c.error)) << c.name << ": " << r.error().full();
    }
}

TEST(SaveFile, VersionGatedLevelChecks) {
    struct Case {
        const char* map;
        std::uint32_t version;
        const char* error;
    };
    const Case cases[] = {
        {"potears3", 12, "Saved Duchess state is missing"},
        {"potears3", 7, nullptr},
        {"pandemonium", 7, "Saved cinematic state is missing"},
        {"pandemonium", 6, "Saved Pandemonium state is missing"},
        {"pandemonium", 4, nullptr},
        {"potears1", 4, "Saved Ladybug encounter state is missing"},
        {"potears1", 3, nullptr},
    };
    for (const Case& c : cases) {
        Game g = minimal_game(c.map);
        const Result<LoadedSave> r = parse_and_verify_save(STORE, file_for(write_game_value(g), c.version));
        if (c.error) {
            ASSERT_FALSE(r) << c.map << " " << c.version;
            EXPECT_EQ(r.error().full(), c.error);
        } else {
            EXPECT_TRUE(r) << c.map << " " << c.version << ": " << r.error().full();
        }
    }
    Game school = minimal_game("skool1");
    school.campaign.levels.emplace("skool1$return", minimal_level("skool1", "skool1_start2"));
    const Result<LoadedSave> r = parse_and_verify_save(STORE, file_for(write_game_value(school), 6));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().full(), "Saved observatory state is missing");
    school.campaign.levels["skool1$return"].interactions.school =
        object_of({{"recipe", json::Value(true)}, {"recipe_time", json::Value(1.0)}});
    EXPECT_TRUE(parse_and_verify_save(STORE, file_for(write_game_value(school), 6)));
}

TEST(SaveFile, OldSavesDeriveTheTurtlesAirGrant) {
    Game g = minimal_game("wforest");
    g.stats.turtle_air = false;
    g.player.breath.shell = false;
    Result<LoadedSave> r = parse_and_verify_save(STORE, file_for(write_game_value(g), 8));
    ASSERT_TRUE(r) << r.error().full();
    EXPECT_TRUE(r->game.stats.turtle_air);
    EXPECT_TRUE(r->game.player.breath.shell);
    // Version 9 keeps what the file holds.
    r = parse_and_verify_save(STORE, file_for(write_game_value(g), 9));
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->game.stats.turtle_air);
    // Before the pool, granted only by a saved visit of utemple.
    Game early = minimal_game("potears3");
    early.campaign.levels["potears3$first"].interactions.duchess = json::Value(json::Object{});
    r = parse_and_verify_save(STORE, file_for(write_game_value(early), 8));
    ASSERT_TRUE(r) << r.error().full();
    EXPECT_FALSE(r->game.stats.turtle_air);
    early.campaign.levels.emplace("utemple$first", minimal_level("utemple"));
    r = parse_and_verify_save(STORE, file_for(write_game_value(early), 8));
    ASSERT_TRUE(r) << r.error().full();
    EXPECT_TRUE(r->game.stats.turtle_air);
    // The grant needs the current level.
    Game lost = minimal_game("wforest");
    lost.current = "elsewhere$first";
    r = parse_and_verify_save(STORE, file_for(write_game_value(lost), 8));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().full(), "Saved current level is missing");
}

TEST(SaveFile, WriteRefusals) {
    ScratchFolder dir;
    const SaveStore store = store_in(dir.path());
    struct Case {
        const char* name;
        std::function<void(Game&)> change;
        const char* error;
    };
    const Case cases[] = {
        {"duchess", [](Game& g) { g.campaign.levels.emplace("potears3$first", minimal_level("potears3")); }, "Saved Duchess state is missing"},
        {"cinematic", [](Game& g) {
             Level l = minimal_level("pandemonium");
             l.interactions.pandemonium = object_of({{"cinema", json::Value()}});
             g.campaign.levels.emplace("pandemonium$first", l);
         }, "Saved cinematic state is missing"},
        {"observatory", [](Game& g) { g.campaign.levels.emplace("skool1$return", minimal_level("skool1", "skool1_start2")); }, "Saved observatory state is missing"},
        {"legacy", [](Game& g) { g.campaign.levels["testmap$first"].interactions.shared.reset(); }, "Load legacy level state before saving in the current format"},
        {"validation first", [](Game& g) {
             g.view.pitch = 2.0f;
             g.campaign.levels["testmap$first"].interactions.shared.reset();
         }, "Invalid saved player position/view"},
        {"number", [](Game& g) { g.player.jumps = 1'000'000'000'001; }, "Invalid save number"},
        // A non-finite float would be written as null and never load again.
        {"not finite", [](Game& g) { g.recovery.departures.push_back(Footing{Vec3(0.0f), std::nanf("")}); },
         "Save contains invalid gameplay state: invalid type: null, expected f32"},
    };
    for (const Case& c : cases) {
        Game g = minimal_game();
        c.change(g);
        const Result<void> r = save_game_to_slot(store, SaveSlot::Slot1, g);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().full(), c.error) << c.name;
        EXPECT_FALSE(std::filesystem::exists(save_path_for_slot(dir.path(), SaveSlot::Slot1, false))) << c.name;
    }
}

TEST(SaveFile, SizeLimit) {
    // Fill a saved level's NPC state so that the file is exactly the limit.
    auto game_of = [](std::size_t strings, std::size_t last) {
        Game g = minimal_game();
        json::Array fill(strings, json::Value(std::string(1000, 'n')));
        fill.push_back(json::Value(std::string(last, 'n')));
        g.campaign.levels["testmap$first"].npcs = json::Value(std::move(fill));
        return g;
    };
    const std::size_t base = make_save_bytes(STORE, game_of(0, 0), std::nullopt, 1000)->size();
    const std::size_t strings = (MAX_SAVE_BYTES - base) / 1003;
    const std::size_t partial = make_save_bytes(STORE, game_of(strings, 0), std::nullopt, 1000)->size();
    const std::size_t last = MAX_SAVE_BYTES - partial;
    ASSERT_LE(last, 1000u);
    const Result<std::string> exact = make_save_bytes(STORE, game_of(strings, last), std::nullopt, 1000);
    ASSERT_TRUE(exact) << exact.error().full();
    EXPECT_EQ(exact->size(), MAX_SAVE_BYTES);
    const Result<std::string> over = make_save_bytes(STORE, game_of(strings, last + 1), std::nullopt, 1000);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().full(), "Save exceeds size limit");

    ScratchFolder dir;
    const SaveStore store = store_in(dir.path());
    ASSERT_TRUE(save_game_to_slot_at(store, SaveSlot::Slot2, game_of(strings, last), std::nullopt, 1000));
    EXPECT_EQ(std::filesystem::file_size(save_path_for_slot(dir.path(), SaveSlot::Slot2, false)), MAX_SAVE_BYTES);
    EXPECT_TRUE(load_save_slot(store, SaveSlot::Slot2));
}

TEST(SaveFile, WrittenFileLoadsTheSameGame) {
    ScratchFolder dir;
    const SaveStore store = store_in(dir.path());
    Game g = minimal_game();
    g.stats.collected = {"b", "a"};
    g.view.yaw = 0.1f;
    g.recovery.last_ground = Footing{Vec3(1.0f, 2.0f, 3.0f), 0.25f};
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(save_game_to_slot(store, SaveSlot::Quick, g, std::vector<std::uint8_t>{0xff, 0xd8, 0}));
    const std::string path = save_path_for_slot(dir.path(), SaveSlot::Quick, false).string();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Saved quick: testmap$first (" + path + ")\n");
    const Result<LoadedSave> r = load_save_slot(store, SaveSlot::Quick);
    ASSERT_TRUE(r) << r.error().full();
    EXPECT_EQ(write_game_value(r->game), write_game_value(g));
    EXPECT_FALSE(r->from_backup);
    ASSERT_TRUE(r->preview);
    EXPECT_EQ(r->preview->jpeg, (std::vector<std::uint8_t>{0xff, 0xd8, 0}));

    // The envelope's keys in their order, the payload as its canonical text.
    const std::string bytes = read_all(path);
    const std::string payload = json::to_text(write_game_value(g));
    EXPECT_TRUE(bytes.starts_with(R"({"format":"orrimond-save","version":12,"game_data":")" + std::string(64, '0') +
                                  R"(","saved_at":)"));
    EXPECT_NE(bytes.find(R"(,"checksum":")" + *sha256_hex(payload) + R"(","payload":)" + payload +
                         R"(,"preview":{"jpeg":[255,216,0]}})"),
              std::string::npos);
}

TEST(SaveFile, PreviewKeptOnlyWhenSmallAndWellFormed) {
    const json::Value payload = write_game_value(minimal_game());
    const std::string text = json::to_text(payload);
    const std::string sum = *sha256_hex(text);
    auto with_preview = [&](const std::string& preview) {
        return envelope(SAVE_FORMAT, 12, std::string(64, '0'), text, sum, ",\"preview\":" + preview);
    };
    auto jpeg_of = [](std::size_t n) {
        std::string s = "{\"jpeg\":[1";
        for (std::size_t i = 1; i < n; ++i) s += ",1";
        return s + "]}";
    };
    Result<LoadedSave> r = parse_and_verify_save(STORE, with_preview(jpeg_of(MAX_PREVIEW_BYTES)));
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->preview);
    EXPECT_EQ(r->preview->jpeg.size(), MAX_PREVIEW_BYTES);
    for (const std::string& bad : {jpeg_of(MAX_PREVIEW_BYTES + 1), std::string("{\"jpeg\":[256]}"), std::string("7")}) {
        r = parse_and_verify_save(STORE, with_preview(bad));
        ASSERT_TRUE(r) << bad.substr(0, 20);
        EXPECT_FALSE(r->preview);
    }
}

TEST(SaveFile, Backups) {
    ScratchFolder dir;
    const SaveStore store = store_in(dir.path());
    const auto slot = save_path_for_slot(dir.path(), SaveSlot::Slot1, false);
    const auto backup = save_path_for_slot(dir.path(), SaveSlot::Slot1, true);
    Game first = minimal_game();
    Game second = minimal_game();
    second.player.jumps = 2;

    ASSERT_TRUE(save_game_to_slot_at(store, SaveSlot::Slot1, first, std::nullopt, 1000));
    EXPECT_FALSE(std::filesystem::exists(backup));
    const std::string first_bytes = read_all(slot);
    ASSERT_TRUE(save_game_to_slot_at(store, SaveSlot::Slot1, second, std::nullopt, 2000));
    EXPECT_EQ(read_all(backup), first_bytes);

    // A truncated slot loads from its backup, and the next save does not
    // copy it over the good backup.
    std::filesystem::resize_file(slot, 40);
    Result<LoadedSave> r = load_save_slot(store, SaveSlot::Slot1);
    ASSERT_TRUE(r) << r.error().full();
    EXPECT_TRUE(r->from_backup);
    EXPECT_EQ(write_game_value(r->game), write_game_value(first));
    ASSERT_TRUE(save_game_to_slot_at(store, SaveSlot::Slot1, second, std::nullopt, 3000));
    EXPECT_EQ(read_all(backup), first_bytes);

    // A slot file of other game data is not a good save: not backed up.
    const SaveStore other{dir.path(), std::string(64, 'c'), {}};
    ASSERT_TRUE(save_game_to_slot_at(other, SaveSlot::Slot1, first, std::nullopt, 4000));
    EXPECT_EQ(read_all(backup), first_bytes);
}

TEST(SaveFile, MissingSlot) {
    ScratchFolder dir;
    const Result<LoadedSave> r = load_save_slot(store_in(dir.path()), SaveSlot::Quick);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().full(), "Cannot load quick save: No readable save at " +
                                    save_path_for_slot(dir.path(), SaveSlot::Quick, false).string() +
                                    ": No such file or directory");
}

TEST(SaveFile, SlotThatCannotBeReplaced) {
    ScratchFolder dir;
    // A folder where the slot file should be: the rename over it fails.
    std::filesystem::create_directories(save_path_for_slot(dir.path(), SaveSlot::Slot3, false));
    const Result<void> r = save_game_to_slot(store_in(dir.path()), SaveSlot::Slot3, minimal_game());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "Could not write save; the previous save remains available");
    EXPECT_EQ(r.error().chain().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(temporary_save_path(save_path_for_slot(dir.path(), SaveSlot::Slot3, false),
                                                             ::getpid())));
}

TEST(SaveFile, FolderCannotBeMade) {
    ScratchFolder dir;
    std::ofstream(dir.path() / "blocker") << "x";
    const Result<void> r = save_game_to_slot(store_in(dir.path() / "blocker" / "saves"), SaveSlot::Auto, minimal_game());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "Cannot create save folder");
    EXPECT_EQ(r.error().chain().size(), 2u);
}

// The checksum is taken over this text: any change of layout breaks every
// existing save.
TEST(CanonicalText, Golden) {
    json::Object o;
    o.insert("b", json::Value(0.1f));
    o.insert("B", json::Value(100.0));
    o.insert("\xc3\xa9", json::Value(-0.0));
    o.insert("a", json::Value("/\x01\"\\\b\t\n\f\r\x1f\x7f\xc3\xa9"));
    o.insert("n", json::Value(json::Array{json::Value(std::uint64_t{18446744073709551615u}),
                                          json::Value(std::int64_t{-5}), json::Value(1e21), json::Value(1e-7),
                                          json::Value(1e15), json::Value(1e16), json::Value(0.00001),
                                          json::Value(), json::Value(true)}));
    o.insert("o", json::Value(json::Object{}));
    EXPECT_EQ(json::to_text(json::Value(std::move(o))),
              "{\"B\":100.0,\"a\":\"/\\u0001\\\"\\\\\\b\\t\\n\\f\\r\\u001f\x7f\xc3\xa9\",\"b\":0.10000000149011612,"
              "\"n\":[18446744073709551615,-5,1e21,1e-7,1000000000000000.0,1e16,0.00001,null,true],\"o\":{},"
              "\"\xc3\xa9\":-0.0}");
}

}  // namespace
}  // namespace orr::save

namespace orr::save {
namespace {

// A file written by this format: it loads, and writing its game again at the
// same time and with the same preview gives the same bytes.
TEST(SaveFile, CommittedFileIsReproducedByteForByte) {
    const std::string file = read_all(std::filesystem::path(ORR_FIXTURE_ROOT) / "saves/minimal.json");
    const Result<LoadedSave> loaded = parse_and_verify_save(STORE, file);
    ASSERT_TRUE(loaded) << loaded.error().full();
    EXPECT_EQ(loaded->saved_at, 1000u);
    ASSERT_TRUE(loaded->preview);
    EXPECT_EQ(write_game_value(loaded->game), write_game_value(minimal_game()));
    const Result<std::string> again = make_save_bytes(STORE, loaded->game, loaded->preview->jpeg, 1000);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, file);
    EXPECT_NE(file.find("\"checksum\":\"d1370341d12f3f8d6e541c09786bf9e04fef42939e9cb0ff7e017842f5287b09\""),
              std::string::npos);
}

}  // namespace
}  // namespace orr::save

namespace orr::save {
namespace {

TEST(GameValue, SevenKeysAndRestoredComparison) {
    const json::Value v = write_game_value(minimal_game());
    ASSERT_TRUE(v.as_object());
    std::vector<std::string> keys;
    for (const auto& [k, _] : v.as_object()->members()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"campaign", "character", "current", "player", "recovery", "stats",
                                              "view"}));
    Level a = minimal_level("demo");
    Level b = a;
    EXPECT_TRUE(compare_restored_level(a, b, "level"));
    b.interactions.doors.push_back(interaction::DoorSave{});
    const Result<void> r = compare_restored_level(a, b, "level");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().full(), "\tRestored level differs");
}

}  // namespace
}  // namespace orr::save

namespace orr::save {
namespace {

// The probe of the start-up: the slots in their order, a slot's backup
// standing in for a damaged file, none when nothing loads.
TEST(SaveFile, FirstReadableSaveFollowsTheSlotOrder) {
    ScratchFolder dir;
    const SaveStore store = store_in(dir.path());
    EXPECT_FALSE(load_first_readable_save(store));
    auto save_map = [&](SaveSlot slot, const char* map) {
        ASSERT_TRUE(save_game_to_slot_at(store, slot, minimal_game(map), std::nullopt, 1000));
    };
    save_map(SaveSlot::Auto, "garden1");
    save_map(SaveSlot::Quick, "garden2");
    std::optional<LoadedSave> first = load_first_readable_save(store);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->game.current, "garden2$first");
    save_map(SaveSlot::Slot3, "garden3");
    first = load_first_readable_save(store);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->game.current, "garden3$first");
    // Slot 2 written twice, then its file damaged: its backup loads.
    save_map(SaveSlot::Slot2, "hedge1");
    save_map(SaveSlot::Slot2, "hedge2");
    std::filesystem::resize_file(save_path_for_slot(dir.path(), SaveSlot::Slot2, false), 10);
    first = load_first_readable_save(store);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->game.current, "hedge1$first");
    EXPECT_TRUE(first->from_backup);
}

}  // namespace
}  // namespace orr::save
