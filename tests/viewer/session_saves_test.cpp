// Saving and loading in the session: F5 and F9, loading at start-up, the
// death retry, and what a staged preview refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "save/save_file.hpp"
#include "session_fixture.hpp"
#include "viewer/session_saves.hpp"

namespace orr::test {
namespace {

namespace keys = platform::keys;

std::vector<platform::InputEvent> tap(platform::KeyCode key) { return {platform::KeyDown{key}, platform::KeyUp{key}}; }

class SessionSavesTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        options.saves_dir = (dir_ / "saves").string();
        options.saves_given = true;
        on_frame_end = [this](const ViewerState& s) { sanity.push_back(s.stats.sanity); };
    }
    save::SaveStore store() {
        AssetPack pack = open_pack();
        const Result<PackIdentity> identity = compute_pack_identity(pack);
        EXPECT_TRUE(identity);
        return save::SaveStore{dir_ / "saves", identity->base, identity->accepted};
    }
    std::filesystem::path slot_file(save::SaveSlot slot) { return save::save_path_for_slot(dir_ / "saves", slot, false); }
    // A quick save made by a session of its own.
    Game quick_saved_game() {
        const LaunchOptions kept = options;
        options.frames = 2;
        scripted[2] = tap(keys::F1 + 4);
        EXPECT_TRUE(run());
        scripted.clear();
        ends.clear();
        sanity.clear();
        options = kept;
        Result<save::LoadedSave> loaded = save::load_save_slot(store(), save::SaveSlot::Quick);
        EXPECT_TRUE(loaded);
        return std::move(loaded->game);
    }

    std::vector<float> sanity;
};

TEST_F(SessionSavesTest, F5SavesQuicklyAndF9LoadsItBack) {
    options.frames = 6;
    scripted[3] = tap(keys::F1 + 4);
    scripted[5] = tap(keys::F1 + 8);
    const Result<void> r = run();
    ASSERT_TRUE(r) << r.error().full();
    ASSERT_TRUE(std::filesystem::is_regular_file(slot_file(save::SaveSlot::Quick)));
    EXPECT_NE(out.find("Saved quick: demo$first (" + slot_file(save::SaveSlot::Quick).string() + ")\n"),
              std::string::npos);
    // The frame of the quick load ends early: its steps stop at the quick load.
    const std::vector<FrameStep>& load_frame = steps[5];
    ASSERT_FALSE(load_frame.empty());
    EXPECT_EQ(std::count(load_frame.begin(), load_frame.end(), FrameStep::FrameEnd), 0);
    EXPECT_EQ(std::count(load_frame.begin(), load_frame.end(), FrameStep::QuickLoad), 1);
    ASSERT_EQ(ends.size(), 6u);
    EXPECT_EQ(ends[1].notice.text, QUICK_SAVED_NOTICE);
    EXPECT_EQ(ends[3].notice.text, GAME_RESTORED_NOTICE);
    EXPECT_TRUE(ends[3].paused);
    const Result<save::LoadedSave> loaded = save::load_save_slot(store(), save::SaveSlot::Quick);
    ASSERT_TRUE(loaded) << loaded.error().full();
    EXPECT_EQ(loaded->game.current, "demo$first");
    EXPECT_EQ(loaded->game.campaign.levels.at("demo$first").map, "demo");
}

TEST_F(SessionSavesTest, F9WithoutASaveShowsTheLoadFailure) {
    options.frames = 3;
    scripted[3] = tap(keys::F1 + 8);
    ASSERT_TRUE(run());
    ASSERT_GE(ends.size(), 2u);
    EXPECT_EQ(ends[1].notice.text, "Load failed: Cannot load quick save: No readable save at " +
                                       slot_file(save::SaveSlot::Quick).string() + ": No such file or directory");
    EXPECT_TRUE(ends[1].paused);
}

TEST_F(SessionSavesTest, LoadAtStartRestoresAndPrintsItsNotice) {
    const Game game = quick_saved_game();
    ASSERT_TRUE(save::save_game_to_slot(store(), save::SaveSlot::Auto, game));
    options.frames = 2;
    options.load = LoadSlot::Auto;
    const Result<void> r = run();
    ASSERT_TRUE(r) << r.error().full();
    EXPECT_NE(out.find(std::string(GAME_RESTORED_NOTICE) + "\n"), std::string::npos) << out;
    ASSERT_FALSE(ends.empty());
    EXPECT_TRUE(ends[0].paused);
    EXPECT_EQ(ends[0].notice.text, GAME_RESTORED_NOTICE);

    // A damaged slot file: the backup is used, and the notice says so.
    ASSERT_TRUE(save::save_game_to_slot(store(), save::SaveSlot::Auto, game));
    std::filesystem::resize_file(slot_file(save::SaveSlot::Auto), 10);
    ends.clear();
    ASSERT_TRUE(run());
    EXPECT_NE(out.find(std::string(PREVIOUS_SAVE_RESTORED_NOTICE) + "\n"), std::string::npos) << out;
}

TEST_F(SessionSavesTest, LoadAtStartOfAMissingSlotEndsTheSession) {
    options.frames = 2;
    options.load = LoadSlot::Slot3;
    const Result<void> r = run();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "Cannot load slot3 save");
}

TEST_F(SessionSavesTest, DeathRetryRestoresTheVisitStart) {
    Game dead = quick_saved_game();
    dead.stats.sanity = 0.0f;
    ASSERT_TRUE(save::save_game_to_slot(store(), save::SaveSlot::Slot1, dead));
    options.frames = 4;
    options.load = LoadSlot::Slot1;
    scripted[3] = tap(keys::ENTER);
    ::testing::internal::CaptureStderr();
    const Result<void> r = run();
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(r) << r.error().full();
    ASSERT_GE(sanity.size(), 2u);
    EXPECT_EQ(sanity[0], 0.0f);
    EXPECT_EQ(sanity.back(), 100.0f);
    EXPECT_NE(out.find("Death retry: restored complete checkpoint for demo\n"), std::string::npos) << out;
    EXPECT_EQ(ends.back().notice.text, CHECKPOINT_RESTORED_NOTICE);
    EXPECT_FALSE(ends.back().paused);
}

TEST_F(SessionSavesTest, AStagedPreviewNeverSaves) {
    options.frames = 4;
    options.hud_preview = true;
    scripted[3] = tap(keys::F1 + 4);
    scripted[4] = tap(keys::F1 + 8);
    ASSERT_TRUE(run());
    EXPECT_FALSE(std::filesystem::exists(dir_ / "saves"));
    ASSERT_GE(ends.size(), 3u);
    EXPECT_EQ(ends[1].notice.text, SAVING_UNAVAILABLE_NOTICE);
    EXPECT_EQ(ends[2].notice.text, SAVE_LOAD_UNAVAILABLE_NOTICE);
}

}  // namespace
}  // namespace orr::test

namespace orr::test {
namespace {

// Exits are not wired to the session yet: the test takes their place at a
// frame end and changes the visit itself.
TEST_F(SessionSavesTest, ARevisitedLevelComesBackAsItWasLeft) {
    options.frames = 6;
    std::vector<float> door_angles;
    std::vector<std::string> maps;
    std::vector<std::string> changes;
    bool autosave_asked = false;
    // (Failures inside the session are collected: its standard output is captured.)
    on_frame_end = [&](const ViewerState& view) {
        auto& s = const_cast<ViewerState&>(view);
        maps.push_back(s.map_name());
        door_angles.push_back(s.session_world->interaction.doors.empty() ? -1.0f
                                                                          : s.session_world->interaction.doors[0].angle);
        auto change = [&](const char* map, std::optional<std::string> entrance) {
            const Result<void> r = change_visit(s, map, entrance);
            changes.push_back(r ? std::string("ok") : r.error().full());
            autosave_asked = autosave_asked || s.autosave_requested;
        };
        if (s.frame_count == 1) {
            // Held there: doors swing toward their target every frame.
            s.session_world->interaction.doors[0].angle = 30.0f;
            s.session_world->interaction.doors[0].target = 30.0f;
            change("second", std::nullopt);
        } else if (s.frame_count == 3) {
            change("demo", std::nullopt);
        } else if (s.frame_count == 4) {
            change("demo", std::string("nowhere"));
        }
    };
    const Result<void> r = run();
    ASSERT_TRUE(r) << r.error().full();
    EXPECT_EQ(changes, (std::vector<std::string>{"ok", "ok", "Saved entrance is missing from the level"}));
    EXPECT_FALSE(autosave_asked) << "no automatic save with a frame limit";
    ASSERT_EQ(maps.size(), 6u);
    EXPECT_EQ(maps[1], "second");
    EXPECT_EQ(door_angles[1], 0.0f) << "the other map is built fresh";
    EXPECT_EQ(maps[3], "demo");
    EXPECT_EQ(door_angles[3], 30.0f) << "the revisit restores the state it was left in";
    EXPECT_EQ(maps[4], "demo") << "a failed change leaves the visit as it was";
}

}  // namespace
}  // namespace orr::test

namespace orr::test {
namespace {

TEST_F(SessionSavesTest, SavedDropsAgeWhileThePlayerPlays) {
    Game game = quick_saved_game();
    Loot& loot = game.stats.loot["demo$first"];
    loot.awarded = {7};
    loot.drops.push_back(Drop{7, Vec3(0.0f), 1, 20.0f});
    ASSERT_TRUE(save::save_game_to_slot(store(), save::SaveSlot::Slot2, game));
    options.frames = 5;
    options.load = LoadSlot::Slot2;
    scripted[3] = tap('P');
    std::vector<float> remaining;
    on_frame_end = [&](const ViewerState& s) {
        const auto it = s.stats.loot.find("demo$first");
        remaining.push_back(it == s.stats.loot.end() || it->second.drops.empty() ? -1.0f
                                                                                 : it->second.drops[0].remaining);
    };
    ASSERT_TRUE(run());
    ASSERT_EQ(remaining.size(), 5u);
    EXPECT_EQ(remaining[0], 20.0f) << "paused after the load: nothing ages";
    EXPECT_LT(remaining.back(), 20.0f);
    EXPECT_GT(remaining.back(), 19.0f);
}

}  // namespace
}  // namespace orr::test

namespace orr::test {
namespace {

// Without a frame limit a visit change asks for the automatic save; a second
// change leaves the first file's bytes in the backup.
TEST_F(SessionSavesTest, VisitChangesSaveAutomatically) {
    closes = {6};
    auto read = [&](bool backup) {
        std::ifstream in(save::save_path_for_slot(dir_ / "saves", save::SaveSlot::Auto, backup), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    std::vector<std::string> auto_files;
    std::vector<std::string> backups;
    std::vector<std::string> failures;
    on_frame_end = [&](const ViewerState& view) {
        auto& s = const_cast<ViewerState&>(view);
        if (s.frame_count == 1 || s.frame_count == 3) {
            const Result<void> r = change_visit(s, s.frame_count == 1 ? "second" : "demo", std::nullopt);
            if (!r) failures.push_back(r.error().full());
        }
        auto_files.push_back(read(false));
        backups.push_back(read(true));
    };
    ASSERT_TRUE(run());
    EXPECT_TRUE(failures.empty());
    ASSERT_GE(auto_files.size(), 4u);
    // Saved at the end of the frame after the change was asked for.
    EXPECT_TRUE(auto_files[0].empty());
    EXPECT_NE(auto_files[1].find("\"current\":\"second$first\""), std::string::npos);
    EXPECT_TRUE(backups[1].empty());
    EXPECT_NE(auto_files[3].find("\"current\":\"demo$first\""), std::string::npos);
    // The second change leaves the first file's bytes in the backup.
    EXPECT_EQ(backups[3], auto_files[1]);
    // The session's normal end saves once more.
    EXPECT_NE(out.find("Saved auto: demo$first ("), std::string::npos) << out;
}

}  // namespace
}  // namespace orr::test
