// The option scan: every refusal message, the scan rules and the values the
// options leave in the launch record.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "main/launch_options.hpp"
#include "main/mode_options.hpp"
#include "preferences/settings_folder.hpp"

namespace orr {
namespace {

Result<void> no_check(AssetPack&) { return ok(); }

constexpr CheckCommand GARDEN_CHECKS[] = {
    {SyncCheckEntry{no_check}, "--garden1-path-check", "Walk the garden path"},
    {SyncCheckEntry{no_check}, "--garden1-gate-check", "Open the garden gate"},
};
constexpr CheckCommand HALL_CHECKS[] = {
    {SyncCheckEntry{no_check}, "--hall-stairs-check", "Climb the hall stairs"},
    // The same text in a later module never wins.
    {SyncCheckEntry{no_check}, "--garden1-path-check", "Shadowed duplicate"},
};
const LevelModule TEST_MODULES[] = {
    {.map = "garden1", .checks = GARDEN_CHECKS},
    {.id_base = 7'000'000, .map = "hall", .checks = HALL_CHECKS},
};

// Silences the usage text and unsets the profile variable the scan may set.
class ScanTest : public ::testing::Test {
protected:
    void SetUp() override { ::unsetenv("ORRIMOND_SETTINGS_DIR"); }
    void TearDown() override { ::unsetenv("ORRIMOND_SETTINGS_DIR"); }

    Result<ScanOutcome> scan(const std::vector<std::string>& args) {
        std::FILE* sink = std::tmpfile();
        auto outcome = scan_options(args, LaunchOptions{}, TEST_MODULES, sink);
        std::rewind(sink);
        usage_.clear();
        char buffer[4096];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, sink)) > 0) usage_.append(buffer, got);
        std::fclose(sink);
        return outcome;
    }
    LaunchOptions options(const std::vector<std::string>& args) {
        auto outcome = scan(args);
        EXPECT_TRUE(outcome.has_value()) << (outcome ? "" : outcome.error().full());
        if (!outcome || !std::holds_alternative<LaunchOptions>(*outcome)) return {};
        return std::get<LaunchOptions>(std::move(*outcome));
    }
    std::string usage_;
};

struct Refusal {
    std::vector<std::string> args;
    std::string message;
};

TEST_F(ScanTest, RefusesWithTheExactMessage) {
    const std::vector<Refusal> cases = {
        {{"--map"}, "--map requires a map name"},
        {{"--entry"}, "--entry requires a named entrance"},
        {{"--data"}, "--data requires a base folder"},
        {{"--save-dir"}, "--save-dir requires a folder"},
        {{"--profile"}, "--profile requires a folder"},
        {{"--load"}, "--load requires quick, auto or slot1-slot4"},
        {{"--difficulty"}, "--difficulty requires a name"},
        {{"--frames"}, "--frames requires a positive count"},
        {{"--capture"}, "--capture requires a PNG path"},
        {{"--audio-capture"}, "--audio-capture requires a WAV path"},
        {{"--start-at"}, "--start-at requires quoted feet coordinates x y z"},
        {{"--movie"}, "--movie needs opening or ending"},
        {{"--story-preview"}, "--story-preview needs an event name"},
        {{"--registry-record"}, "--registry-record requires an output file"},
        {{"--registry-baseline"}, "--registry-baseline requires a hashes file"},
        {{"--campaign-from"}, "--campaign-from requires a visit number or map[$entrance]"},
        {{"--campaign-to"}, "--campaign-to requires a visit number or map[$entrance]"},
        {{"--campaign-expect"}, "--campaign-expect requires frontier=<n|map[$entrance]> or no-checkpoint"},
        {{"--campaign-log"}, "--campaign-log requires a file name"},
        {{"--coop-host"}, "Co-op requires an invite file"},
        {{"--coop-join"}, "Co-op requires an invite file"},
        {{"--coop-route-driver"}, "--coop-route-driver requires a local command file"},
        {{"--coop-host", "i", "--coop-route-driver"}, "--coop-route-driver requires a local command file"},
        {{"--coop-host", "i", "--coop-death-check"}, "--coop-death-check requires blue or red as the first victim"},
        {{"--coop-host", "i", "--coop-scene-check"}, "--coop-scene-check requires blue or red as the first arrival"},
        {{"--coop-delay-ms"}, "Co-op network delay requires milliseconds"},
        {{"--coop-jitter-ms"}, "Co-op network delay requires milliseconds"},
        // Bad values.
        {{"--load", "slot5"}, "Use quick, auto or slot1-slot4"},
        {{"--load", "Quick"}, "Use quick, auto or slot1-slot4"},
        {{"--difficulty", "insane"}, "Choose Easy, Normal, Hard or Nightmare"},
        {{"--frames", ""}, "cannot parse integer from empty string"},
        {{"--frames", "+"}, "invalid digit found in string"},
        {{"--frames", "-"}, "invalid digit found in string"},
        {{"--frames", "-5"}, "invalid digit found in string"},
        {{"--frames", "5x"}, "invalid digit found in string"},
        {{"--frames", " 5"}, "invalid digit found in string"},
        {{"--frames", "18446744073709551616"}, "number too large to fit in target type"},
        // The overflow is met before the bad character.
        {{"--frames", "99999999999999999999x"}, "number too large to fit in target type"},
        {{"--frames", "0"}, "--frames must be positive"},
        {{"--frames", "+0"}, "--frames must be positive"},
        {{"--start-at", "1 2"}, "Invalid starting coordinates"},
        {{"--start-at", "1 2 x"}, "Invalid starting coordinates"},
        {{"--start-at", "1 2 3 4"}, "Invalid starting coordinates"},
        {{"--movie", "middle"}, "--movie needs opening or ending"},
        {{"--movie", "Opening"}, "--movie needs opening or ending"},
        {{"--coop-host", "i", "--coop-death-check", "green"}, "--coop-death-check requires blue or red as the first victim"},
        {{"--coop-host", "i", "--coop-scene-check", "Blue"}, "--coop-scene-check requires blue or red as the first arrival"},
        {{"--coop-delay-ms", ""}, "cannot parse integer from empty string"},
        {{"--coop-delay-ms", "x"}, "invalid digit found in string"},
        {{"--coop-jitter-ms", "65536"}, "number too large to fit in target type"},
        // The range is checked before the role.
        {{"--coop-delay-ms", "501"}, "Co-op test delay must be between 0 and 500 ms"},
        {{"--coop-host", "i", "--coop-jitter-ms", "501"}, "Co-op test delay must be between 0 and 500 ms"},
        {{"--coop-delay-ms", "500"}, "Choose a co-op role before network test conditions"},
        {{"--coop-jitter-ms", "0"}, "Choose a co-op role before network test conditions"},
        // Flags and value options that need a role.
        {{"--coop-local"}, "Use --coop-host before --coop-local"},
        {{"--coop-resume"}, "Choose a co-op host before --coop-resume"},
        {{"--coop-drive"}, "Choose a co-op role before --coop-drive"},
        {{"--coop-travel-check"}, "Choose a co-op role before --coop-travel-check"},
        {{"--coop-checkpoint-check"}, "Choose a co-op role before --coop-checkpoint-check"},
        {{"--coop-route-driver", "cmds.txt"}, "Choose a co-op role before --coop-route-driver"},
        // The role comes before the value here, even a missing one.
        {{"--coop-death-check"}, "Choose a co-op role before --coop-death-check"},
        {{"--coop-scene-check", "red"}, "Choose a co-op role before --coop-scene-check"},
        // Unknown arguments.
        {{"--bogus"}, "Unknown option: --bogus; use --help"},
        {{"map"}, "Unknown option: map; use --help"},
        {{"--map=skool1"}, "Unknown option: --map=skool1; use --help"},
        {{"--MAP", "skool1"}, "Unknown option: --MAP; use --help"},
        {{"--lis"}, "Unknown option: --lis; use --help"},
        {{""}, "Unknown option: ; use --help"},
        {{"--coop-probe-host"}, "Unknown option: --coop-probe-host; use --help"},
        {{"--garden1-path"}, "Unknown option: --garden1-path; use --help"},
        // The first failure ends the scan; nothing after it is looked at.
        {{"--frames", "0", "--bogus"}, "--frames must be positive"},
        {{"--bogus", "--frames", "0"}, "Unknown option: --bogus; use --help"},
    };
    for (const Refusal& c : cases) {
        auto outcome = scan(c.args);
        std::string shown;
        for (const auto& a : c.args) shown += "[" + a + "] ";
        ASSERT_FALSE(outcome.has_value()) << shown;
        EXPECT_EQ(outcome.error().full(), c.message) << shown;
    }
}

TEST_F(ScanTest, DefaultsWithoutArguments) {
    LaunchOptions o = options({});
    EXPECT_EQ(o.mode, "view");
    EXPECT_EQ(o.map, "skool1");
    EXPECT_FALSE(o.map_given);
    EXPECT_EQ(o.saves_dir, "private/saves");
    EXPECT_EQ(o.difficulty, Difficulty::Normal);
    EXPECT_EQ(o.level_check, nullptr);
    EXPECT_FALSE(o.frames.has_value());
    EXPECT_FALSE(o.load.has_value());
    EXPECT_FALSE(o.coop.has_value());
}

TEST_F(ScanTest, AValueOptionTakesTheNextArgumentWhateverItIs) {
    LaunchOptions o = options({"--map", "--list"});
    EXPECT_EQ(o.map, "--list");
    EXPECT_TRUE(o.map_given);
    EXPECT_EQ(o.mode, "view");
    o = options({"--data", "-h", "--entry", "--frames"});
    EXPECT_EQ(o.data_dir, "-h");
    EXPECT_TRUE(o.data_given);
    EXPECT_EQ(o.entry, "--frames");
    EXPECT_TRUE(usage_.empty());
}

TEST_F(ScanTest, ReadsValues) {
    LaunchOptions o = options({"--frames", "+5", "--load", "slot4", "--difficulty", "NightMare", "--start-at",
                               " 1.5\t-2 3e1 ", "--capture", "shot.png", "--audio-capture", "out.wav", "--entry",
                               "gate", "--story-preview", "ev", "--registry-record", "r.txt", "--registry-baseline",
                               "b.txt", "--campaign-from", "3", "--campaign-to", "pool$first", "--campaign-expect",
                               "no-checkpoint", "--campaign-log", "c.log"});
    EXPECT_EQ(o.frames, 5u);
    EXPECT_EQ(o.load, LoadSlot::Slot4);
    EXPECT_EQ(o.difficulty, Difficulty::Nightmare);
    ASSERT_TRUE(o.start_at.has_value());
    EXPECT_EQ(*o.start_at, Vec3(1.5f, -2.0f, 30.0f));
    EXPECT_EQ(o.capture, "shot.png");
    EXPECT_EQ(o.audio_capture, "out.wav");
    EXPECT_EQ(o.entry, "gate");
    EXPECT_EQ(o.story_preview, "ev");
    EXPECT_EQ(o.registry_record, "r.txt");
    EXPECT_EQ(o.registry_baseline, "b.txt");
    EXPECT_EQ(o.campaign_from, "3");
    EXPECT_EQ(o.campaign_to, "pool$first");
    EXPECT_EQ(o.campaign_expect, "no-checkpoint");
    EXPECT_EQ(o.campaign_log, "c.log");
    EXPECT_EQ(options({"--frames", "18446744073709551615"}).frames, 18446744073709551615u);

    const std::pair<const char*, LoadSlot> slots[] = {{"quick", LoadSlot::Quick}, {"auto", LoadSlot::Auto},
                                                      {"slot1", LoadSlot::Slot1}, {"slot2", LoadSlot::Slot2},
                                                      {"slot3", LoadSlot::Slot3}, {"slot4", LoadSlot::Slot4}};
    for (const auto& [text, slot] : slots) EXPECT_EQ(static_cast<int>(*parse_load_slot(text)), static_cast<int>(slot)) << text;
    EXPECT_EQ(static_cast<int>(LoadSlot::Slot4), 5);
}

TEST_F(ScanTest, FlagsAndPreviews) {
    LaunchOptions o = options({"--new-game", "--fly", "--no-audio", "--hud-preview", "--weapon-preview",
                               "--npc-preview", "--combat-preview", "--shelf-preview", "--campaign-skip-cinematics",
                               "--campaign-strict", "--campaign-allow-retry"});
    EXPECT_TRUE(o.new_game && o.fly && o.no_audio && o.hud_preview && o.weapon_preview && o.npc_preview &&
                o.combat_preview && o.shelf_preview && o.campaign_skip_cinematics && o.campaign_strict &&
                o.campaign_allow_retry);
    EXPECT_FALSE(o.larva_preview);
    EXPECT_EQ(o.map, "skool1");

    o = options({"--larva-preview"});
    EXPECT_TRUE(o.larva_preview);
    EXPECT_EQ(o.map, "centipede1");
    EXPECT_EQ(options({"--larva-preview", "--map", "skool1"}).map, "skool1");
    EXPECT_EQ(options({"--map", "skool1", "--larva-preview"}).map, "centipede1");
}

TEST_F(ScanTest, ModeOptionsAndTheLaterOneWins) {
    struct Case {
        std::vector<std::string> args;
        std::string mode;
    };
    const std::vector<Case> cases = {
        {{"--ant-render-check"}, "ant-render"},
        {{"--ant-save-read"}, "ant-save-read"},
        {{"--duchess-render"}, "duchess-render"},
        {{"--audio-test"}, "audio-test"},
        {{"--audio-regression-test"}, "audio-regression-test"},
        {{"--animation-check"}, "animations"},
        {{"--event-check"}, "events"},
        {{"--save-check-read"}, "save-read"},
        {{"--save-check-write"}, "save-write"},
        {{"--validate-all"}, "validate"},
        {{"--visibility-check"}, "visibility-check"},
        {{"--potears1-coop-route-check"}, "coop-pool-route"},
        {{"--potears3-coop-route-check"}, "coop-duchess-route"},
        {{"--skool2-coop-route-check"}, "coop-school2-route"},
        {{"--campaign-playtest"}, "campaign-playtest"},
        {{"--list", "--inspect"}, "inspect"},
        {{"--inspect", "--list"}, "list"},
        {{"--physics-check"}, "physics"},
        {{"--movie", "ending"}, "story-movie"},
        {{"--movie", "opening", "--list"}, "list"},
        {{"--list", "--movie", "opening"}, "story-movie"},
    };
    for (const Case& c : cases) EXPECT_EQ(options(c.args).mode, c.mode) << c.args.front();
    EXPECT_EQ(options({"--movie", "ending"}).movie, "ending");
}

TEST_F(ScanTest, EveryModeOptionSelectsItsMode) {
    std::set<std::string> modes;
    for (std::string_view option : MODE_OPTIONS) {
        LaunchOptions o = options({std::string(option)});
        EXPECT_NE(o.mode, "view") << option;
        EXPECT_FALSE(o.mode.starts_with("-")) << option;
        EXPECT_FALSE(o.mode.ends_with("-check") && o.mode != "visibility-check") << option;
        modes.insert(o.mode);
    }
    // No two options share a mode.
    EXPECT_EQ(modes.size(), MODE_OPTION_COUNT);
    for (std::string_view early : EARLY_MODES) EXPECT_TRUE(modes.contains(std::string(early))) << early;
}

TEST_F(ScanTest, LevelChecksComeFromTheRegistryInOrder) {
    LaunchOptions o = options({"--garden1-path-check"});
    ASSERT_NE(o.level_check, nullptr);
    EXPECT_EQ(o.level_check->description, "Walk the garden path");
    EXPECT_EQ(o.mode, "view");
    // The last one given wins; a mode option beside it is kept but not run.
    o = options({"--hall-stairs-check", "--ant-check", "--garden1-gate-check"});
    ASSERT_NE(o.level_check, nullptr);
    EXPECT_EQ(o.level_check->option, "--garden1-gate-check");
    EXPECT_EQ(o.mode, "ant");
    EXPECT_EQ(find_level_check(TEST_MODULES, "--hall-stairs-check"), &HALL_CHECKS[0]);
    EXPECT_EQ(find_level_check(TEST_MODULES, "--garden1-path-check"), &GARDEN_CHECKS[0]);
    EXPECT_EQ(find_level_check(TEST_MODULES, "--hall-stairs-check "), nullptr);
    EXPECT_EQ(find_level_check(TEST_MODULES, "--list"), nullptr);
    EXPECT_EQ(GARDEN_CHECKS[0].flag(), CHECK_FLAG_SYNC);
}

TEST_F(ScanTest, CoopRecord) {
    LaunchOptions o = options({"--coop-join", "inv.txt", "--coop-local", "--coop-resume", "--coop-delay-ms", "+500",
                               "--coop-jitter-ms", "7", "--coop-death-check", "red", "--coop-scene-check", "blue",
                               "--coop-route-driver", "cmds.txt", "--coop-travel-check", "--coop-checkpoint-check"});
    ASSERT_TRUE(o.coop.has_value());
    EXPECT_EQ(o.coop->role, CoopRole::Guest);
    EXPECT_EQ(o.coop->invite_file, "inv.txt");
    EXPECT_FALSE(o.coop->internet);
    EXPECT_TRUE(o.coop->resume && o.coop->drive && o.coop->travel_check && o.coop->checkpoint_check);
    EXPECT_EQ(o.coop->delay_ms, 500);
    EXPECT_EQ(o.coop->jitter_ms, 7);
    EXPECT_EQ(o.coop->first_victim, CoopPlayer::Red);
    EXPECT_EQ(o.coop->first_arrival, CoopPlayer::Blue);
    EXPECT_EQ(o.coop->route_driver, "cmds.txt");

    // A second role starts a fresh record.
    o = options({"--coop-join", "a", "--coop-local", "--coop-drive", "--coop-delay-ms", "9", "--coop-host", "b"});
    ASSERT_TRUE(o.coop.has_value());
    EXPECT_EQ(o.coop->role, CoopRole::Host);
    EXPECT_EQ(o.coop->invite_file, "b");
    EXPECT_TRUE(o.coop->internet);
    EXPECT_FALSE(o.coop->drive);
    EXPECT_EQ(o.coop->delay_ms, 0);
    EXPECT_FALSE(o.coop->route_driver.has_value());
    EXPECT_EQ(o.coop->first_victim, CoopPlayer::None);

    // Each check alone switches on driving.
    EXPECT_TRUE(options({"--coop-host", "i", "--coop-death-check", "blue"}).coop->drive);
    EXPECT_TRUE(options({"--coop-host", "i", "--coop-scene-check", "red"}).coop->drive);
    EXPECT_TRUE(options({"--coop-host", "i", "--coop-route-driver", "f"}).coop->drive);
    EXPECT_FALSE(options({"--coop-host", "i", "--coop-travel-check"}).coop->checkpoint_check);
}

TEST_F(ScanTest, SavesFolderAndProfile) {
    EXPECT_EQ(options({"--save-dir", "A"}).saves_dir, "A");
    ASSERT_EQ(std::getenv("ORRIMOND_SETTINGS_DIR"), nullptr);

    LaunchOptions o = options({"--save-dir", "A", "--profile", "B"});
    EXPECT_EQ(o.saves_dir, (std::filesystem::path("B") / "saves").string());
    EXPECT_TRUE(o.saves_given);
    ASSERT_NE(std::getenv("ORRIMOND_SETTINGS_DIR"), nullptr);
    EXPECT_STREQ(std::getenv("ORRIMOND_SETTINGS_DIR"), "B");
    EXPECT_EQ(resolve_settings_dir("preferences.json"), std::filesystem::path("B") / "preferences.json");

    // --save-dir does not move the settings folder.
    o = options({"--profile", "Q", "--save-dir", "A"});
    EXPECT_EQ(o.saves_dir, "A");
    EXPECT_STREQ(std::getenv("ORRIMOND_SETTINGS_DIR"), "Q");
}

TEST_F(ScanTest, HelpPrintsTheUsageAndEndsTheScan) {
    // Arguments after it are not looked at, even unknown ones.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"-h"}, {"--help"}, {"--frames", "3", "-h", "--bogus"}}) {
        auto outcome = scan(args);
        ASSERT_TRUE(outcome.has_value()) << args.front();
        EXPECT_TRUE(std::holds_alternative<HelpShown>(*outcome));
        EXPECT_NE(usage_.find("  --data <base folder>    Folder containing your PK3 files\n"), std::string::npos);
    }
}

}  // namespace
}  // namespace orr
