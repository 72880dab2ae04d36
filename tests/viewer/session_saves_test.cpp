// Saving and loading in the session: F5 and F9, loading at start-up, the
// death retry, and what a staged preview refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "character/frame_update.hpp"
#include "character/zurod_pack.hpp"
#include "core/vector_text.hpp"
#include "fixturepack/bytes.hpp"
#include "interaction/test_controller.hpp"
#include "platform/headless.hpp"
#include "save/continue_choice.hpp"
#include "records/presentation_json.hpp"
#include "save/save_fixture.hpp"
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

namespace orr::test {
namespace {

// The character record a save keeps: taken from the live character, read
// back from the saved text and given to a fresh one, it leaves her as she was;
// a refused record leaves the character it was given to untouched, also when
// the refusal comes after earlier steps took their parts over.
class SavedCharacter : public ::testing::Test {
protected:
    void SetUp() override {
        TestPack pack(zurod_entries(zurod_sources()));
        ::testing::internal::CaptureStdout();
        Result<PlayerModel> loaded = load_player_model(pack.pack(), gpu, false);
        Result<PlayerModel> fresh = load_player_model(pack.pack(), gpu, false);
        ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded) << loaded.error().full();
        ASSERT_TRUE(fresh) << fresh.error().full();
        model = std::make_unique<PlayerModel>(std::move(*loaded));
        other = std::make_unique<PlayerModel>(std::move(*fresh));
        Player body;
        body.grounded = true;
        reset_player_state(*model, body, 0.5f);
        reset_player_state(*other, body, 0.0f);
        model->acting.clips["wave"] = GestureClip{20, 0.05f};
        other->acting.clips["wave"] = GestureClip{20, 0.05f};
    }
    static std::string text_of(const PlayerModel& m) {
        return json::to_text(presentation_to_value(capture_zurod_presentation(m)));
    }

    platform::NullGpu gpu;
    std::unique_ptr<PlayerModel> model;
    std::unique_ptr<PlayerModel> other;
};

TEST_F(SavedCharacter, ASavedCharacterComesBackAsItWasCaptured) {
    model->power_pose.age = 3.5f;
    model->power_pose.weight = 0.25f;
    model->power_pose.form = Form::Rage;
    model->power_pose.performing = true;
    model->foot_offsets.offsets = {1.5f, -2.0f};
    model->facing = 0.75f;
    model->viewmodel = ViewModelBob{0.3f, Vec3(0.5f, -0.25f, 1.0f)};
    model->anchors[1].translation = Vec3(4.0f, 5.0f, 6.0f);
    ASSERT_TRUE(stage_gesture(model->acting, "wave", 0.2f, 3));

    Game game = save::testing::minimal_game();
    game.character = capture_zurod_presentation(*model);
    const std::string saved = json::to_text(write_game_value(game));
    const Result<json::Value> parsed = json::parse(saved);
    ASSERT_TRUE(parsed) << parsed.error().full();
    const Result<Game> back = game_from_value(*parsed);
    ASSERT_TRUE(back) << back.error().full();

    ASSERT_NE(text_of(*other), text_of(*model));
    const Result<void> applied = apply_saved_character(*other, back->character);
    ASSERT_TRUE(applied) << applied.error().full();
    EXPECT_EQ(text_of(*other), text_of(*model));
    EXPECT_EQ(other->power_pose.form, Form::Rage);
    ASSERT_TRUE(other->acting.current);
    EXPECT_EQ(other->acting.current->clip, "wave");
}

TEST_F(SavedCharacter, ARefusedCharacterLeavesTheLiveOneAsItWas) {
    struct Case {
        const char* name;
        std::function<void(Presentation&)> change;
        const char* message;
    };
    const std::vector<Case> cases{
        {"power age", [](Presentation& p) { p.power.age = 60.001f; }, "Invalid saved power-up presentation"},
        {"feet", [](Presentation& p) { p.feet.offsets[1] = 10.5f; }, "Invalid saved foot placement"},
        {"animator pose", [](Presentation& p) { p.animator.pose.pop_back(); }, "Invalid saved Zurod animation"},
        {"facial clock", [](Presentation& p) { p.face_time = -0.001f; }, "Invalid saved facial clock"},
        {"view model", [](Presentation& p) { p.viewmodel.bob.y = std::nanf(""); },
         "Invalid saved first-person presentation"},
        // The refusals below come after the power pose and feet were taken over.
        {"selected toy", [](Presentation& p) { p.actions.selected = 11; }, "Invalid saved weapon pose"},
        {"cooldown", [](Presentation& p) { p.actions.cooldowns[4] = 360.5f; }, "Invalid saved weapon cooldown"},
        {"gesture", [](Presentation& p) { p.acting.current = CurrentGesture{"bow", 0.0f}; },
         "Unknown saved Zurod gesture"},
        {"dice count", [](Presentation& p) { p.projectiles.dice_count = 4; }, "Invalid saved Dice count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Presentation p = capture_zurod_presentation(*model);
        p.power.age = 7.0f;
        p.feet.offsets = {3.0f, 3.0f};
        c.change(p);
        const std::string before = text_of(*other);
        const Result<void> r = apply_saved_character(*other, p);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().full(), c.message);
        EXPECT_EQ(text_of(*other), before);
    }
}

}  // namespace
}  // namespace orr::test

namespace orr::test {
namespace {

// A quick save whose character record is refused: the quick load reports it
// and the running game goes on as it was.
TEST_F(SessionSavesTest, ALoadWithARefusedCharacterKeepsTheRunningGame) {
    Game game = quick_saved_game();
    game.character.feet.offsets[0] = 10.5f;
    game.view.yaw = 1.25f;
    ASSERT_TRUE(save::save_game_to_slot(store(), save::SaveSlot::Quick, game));
    options.frames = 4;
    scripted[3] = tap(keys::F1 + 8);
    std::vector<float> yaws;
    on_frame_end = [&](const ViewerState& s) { yaws.push_back(s.view_yaw); };
    ASSERT_TRUE(run());
    ASSERT_GE(ends.size(), 2u);
    EXPECT_EQ(ends[1].notice.text, "Load failed: Invalid saved foot placement");
    EXPECT_TRUE(ends[1].paused);
    ASSERT_GE(yaws.size(), 2u);
    EXPECT_EQ(yaws[1], yaws[0]);
    EXPECT_NE(yaws[1], 1.25f);
}

// The village's story is saved with the game and taken back by a load: the
// arrival conversation resumes at the line it had reached.
class VillageSaves : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        options.map = "gvillage";
        options.saves_dir = (dir_ / "saves").string();
        options.saves_given = true;
    }
    Result<std::vector<fixturepack::BuiltArchive>> pack_archives() override {
        const std::string manifest =
            TRY(fixturepack::read_text_file(std::filesystem::path(ORR_FIXTURE_ROOT) / "packs/demo.manifest"));
        return fixturepack::build_pack(manifest, "demo manifest", ORR_FIXTURE_ROOT);
    }
    save::SaveStore store() {
        AssetPack pack = open_pack();
        const Result<PackIdentity> identity = compute_pack_identity(pack);
        EXPECT_TRUE(identity);
        return save::SaveStore{dir_ / "saves", identity->base, identity->accepted};
    }
};

TEST_F(VillageSaves, TheStoryIsSavedAndTakenBackByALoad) {
    options.frames = 12;
    scripted[4] = {platform::KeyDown{'E'}};
    scripted[5] = {platform::KeyUp{'E'}};
    scripted[8] = tap(keys::F1 + 4);
    ASSERT_TRUE(run(100)) << out;
    Result<save::LoadedSave> loaded = save::load_save_slot(store(), save::SaveSlot::Quick);
    ASSERT_TRUE(loaded) << loaded.error().full();
    const story::StorySnapshot& saved = loaded->game.campaign.levels.at(loaded->game.current).story;
    ASSERT_TRUE(saved.current);
    EXPECT_EQ(std::get<0>(*saved.current).id, "entry");
    EXPECT_EQ(std::get<1>(*saved.current), 1u) << "Interact ended the first line";

    // Loaded at start-up: the arrival conversation starts at its first line,
    // then the save's line takes over.
    ends.clear();
    scripted.clear();
    options.frames = 2;
    options.load = LoadSlot::Quick;
    std::vector<std::uint32_t> lines;
    on_frame_end = [&](const ViewerState& s) { lines.push_back(s.story.current ? s.story.line : 99u); };
    ASSERT_TRUE(run(100)) << out;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], 1u);

    // A saved conversation the map's story does not know refuses the load.
    Game game = loaded->game;
    game.campaign.levels.at(game.current).story.seen.insert("nobody_says_this");
    ASSERT_TRUE(save::save_game_to_slot(store(), save::SaveSlot::Slot1, game));
    options.load = LoadSlot::Slot1;
    std::string warning;
    on_frame_end = [&](const ViewerState& s) { warning = s.warning_line; };
    ASSERT_TRUE(run(100)) << out;
    EXPECT_EQ(warning, "Could not restore save: Unknown saved dialogue event");
}

}  // namespace
}  // namespace orr::test

namespace orr::test {
namespace {

// A level script of the test: a scene that runs until it is skipped, and a
// checkpoint that stays asked for until the session clears it. Its state
// lives in the test, which outlives the session's world.
struct ScriptState {
    bool scene_running = false;
    bool checkpoint = false;
    int cleared = 0;
    int asked_while_pending = 0;
};

class SceneAndCheckpoint : public interaction::test::TestController<SceneAndCheckpoint> {
public:
    explicit SceneAndCheckpoint(ScriptState& state) : TestController("demo"), state_(&state) {}
    std::optional<std::string> cinematic_thread() const override {
        return state_->scene_running ? std::optional<std::string>("intro") : std::nullopt;
    }
    Result<interaction::SkipAnswer> skip_cinematic(Player&, const BspMap&, story::StoryRuntime&) override {
        const bool was = state_->scene_running;
        state_->scene_running = false;
        return interaction::SkipAnswer{was, false};
    }
    bool wants_checkpoint() const override {
        if (state_->checkpoint) ++state_->asked_while_pending;
        return state_->checkpoint;
    }
    void clear_checkpoint_request() override {
        state_->checkpoint = false;
        ++state_->cleared;
    }

private:
    ScriptState* state_;
};

class SessionRecovery : public SessionSavesTest {
protected:
    // The level script, added to the running world at the end of `frame`.
    ScriptState* add_script_at(std::uint64_t frame, bool scene, bool checkpoint) {
        script = ScriptState{scene, checkpoint, 0, 0};
        script_frame = frame;
        return &script;
    }
    void watch(std::function<void(ViewerState&)> also = {}) {
        on_frame_end = [this, also](const ViewerState& view) {
            auto& s = const_cast<ViewerState&>(view);
            if (script_frame && s.frame_count == *script_frame) {
                s.session_world->interaction.controllers.push_back(interaction::ControllerEntry{
                    nullptr, "demo", std::nullopt, std::make_unique<SceneAndCheckpoint>(script)});
            }
            feet.push_back(s.player.feet);
            sanity.push_back(s.stats.sanity);
            if (also) also(s);
        };
    }
    ScriptState script;
    std::optional<std::uint64_t> script_frame;
    std::vector<Vec3> feet;
};

// R after a fall puts her back on the footing she left; Home always uses the
// entrance; both give her full sanity and Will.
TEST_F(SessionRecovery, RAfterAFallRestoresTheFootingAndHomeTheEntrance) {
    options.frames = 8;
    Vec3 start(0.0f);
    watch([&](ViewerState& s) {
        if (s.frame_count == 3) {
            start = s.player.feet;
            // Thrown up high over the same floor: she falls from there.
            s.player = fresh_player_body(start + Vec3(200.0f, 0.0f, 300.0f));
            s.stats.sanity = 40.0f;
        }
    });
    // (The frame ending as ends[i] runs on resume i + 2.)
    scripted[6] = tap('R');
    scripted[8] = tap(keys::HOME);
    ASSERT_TRUE(run()) << out;
    ASSERT_EQ(ends.size(), 8u);
    EXPECT_EQ(ends[4].notice.text, RESTORED_TO_FOOTING_NOTICE);
    EXPECT_EQ(feet[4], start);
    EXPECT_EQ(sanity[4], 100.0f);
    EXPECT_NE(out.find("Recovery: feet=" + vec3_plain_text(start) + ", nearby=true, sanity=100\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(ends[6].notice.text, RESTORED_AT_ENTRANCE_NOTICE);
    EXPECT_NE(out.find(", nearby=false, sanity=100\n"), std::string::npos) << out;
}

// While a scene runs the recovery is refused and nothing moves.
// A level script that keeps the world busy.
class BusyScript : public interaction::test::TestController<BusyScript> {
public:
    bool is_busy() const override { return true; }
};

TEST_F(SessionRecovery, RecoveryWhileASceneHoldsHerIsRefused) {
    options.frames = 5;
    on_frame_end = [this](const ViewerState& view) {
        auto& s = const_cast<ViewerState&>(view);
        if (s.frame_count == 1) {
            s.session_world->interaction.controllers.push_back(
                interaction::ControllerEntry{nullptr, "demo", std::nullopt, std::make_unique<BusyScript>()});
        }
        feet.push_back(s.player.feet);
    };
    scripted[4] = tap(keys::HOME);
    ASSERT_TRUE(run()) << out;
    ASSERT_GE(ends.size(), 3u);
    EXPECT_EQ(ends[2].notice.text, SCENE_PLAYING_NOTICE);
    EXPECT_EQ(out.find("Recovery: "), std::string::npos);
}

// In a staged preview there is no retry: after death Home revives her at
// the entrance with full sanity.
TEST_F(SessionRecovery, AStagedPreviewRevivesByRecovery) {
    options.frames = 5;
    options.hud_preview = true;
    watch([&](ViewerState& s) {
        if (s.frame_count == 2) s.stats.sanity = 0.0f;
    });
    scripted[5] = tap(keys::HOME);
    ASSERT_TRUE(run()) << out;
    ASSERT_EQ(sanity.size(), 5u);
    EXPECT_EQ(sanity[2], 0.0f);
    EXPECT_EQ(sanity[3], 100.0f);
    EXPECT_EQ(ends[3].notice.text, RESTORED_AT_ENTRANCE_NOTICE);
    EXPECT_EQ(out.find("Death retry"), std::string::npos);
}

// A retry key held since before the scene never skips it; released and held
// again for 0.65 s it does, once.
TEST_F(SessionRecovery, HoldingEnterSkipsTheSceneOnlyAfterAFreshPress) {
    options.frames = 60;
    ScriptState* script = add_script_at(2, true, false);
    std::vector<bool> running;
    watch([&](ViewerState&) { running.push_back(script->scene_running); });
    // Down in the frame the scene starts, up on resume 30, down again on 32.
    scripted[3] = {platform::KeyDown{keys::ENTER}};
    scripted[30] = {platform::KeyUp{keys::ENTER}};
    scripted[32] = {platform::KeyDown{keys::ENTER}};
    // 1/32 s a frame: the 21st held frame reaches 0.65 s (20 give 0.625).
    platform::HeadlessConfig config;
    config.frame_time = 1.0f / 32.0f;
    ASSERT_TRUE(run(200, config)) << out;
    ASSERT_EQ(running.size(), 60u);
    EXPECT_TRUE(running[28]) << "held from before the scene: no skip";
    const auto skipped_at = std::find(running.begin(), running.end(), false) - running.begin();
    EXPECT_EQ(skipped_at, 50);
    EXPECT_EQ(ends[50].notice.text, SCENE_SKIPPED_NOTICE);
}

// A level's checkpoint is saved to the finale store and the automatic slot
// once; a failing save keeps it asked for and tries again the next frame.
TEST_F(SessionRecovery, ACheckpointIsSavedOnceAndRetriedAfterAFailure) {
    options.frames = 6;
    ScriptState* script = add_script_at(1, false, true);
    watch();
    ASSERT_TRUE(run()) << out;
    EXPECT_EQ(script->cleared, 1);
    EXPECT_EQ(script->asked_while_pending, 1);
    EXPECT_TRUE(save::load_save_slot(store(), save::SaveSlot::Auto));
    EXPECT_TRUE(save::load_save_slot(save::finale_checkpoint_store(store()), save::SaveSlot::Auto));
    EXPECT_EQ(ends[1].notice.text, CHECKPOINT_SAVED_NOTICE);

    // The finale folder's name taken by a file: every attempt fails.
    std::filesystem::remove_all(dir_ / "saves");
    std::filesystem::create_directories(dir_ / "saves");
    std::ofstream(dir_ / "saves" / "finale-checkpoint") << "not a folder";
    ends.clear();
    script = add_script_at(1, false, true);
    watch();
    ASSERT_TRUE(run()) << out;
    EXPECT_EQ(script->cleared, 0);
    EXPECT_EQ(script->asked_while_pending, 5) << "tried again in every frame after";
    ASSERT_GE(ends.size(), 2u);
    EXPECT_TRUE(ends[1].notice.text.starts_with("Checkpoint save failed: ")) << ends[1].notice.text;
    EXPECT_FALSE(std::filesystem::exists(save::save_path_for_slot(dir_ / "saves", save::SaveSlot::Auto, false)));
}

}  // namespace
}  // namespace orr::test

namespace orr::test {
namespace {

// A save made with a preview picture keeps its bytes beside the game.
TEST_F(SessionSavesTest, ASaveKeepsItsPreviewPicture) {
    options.frames = 3;
    std::vector<std::string> results;
    on_frame_end = [&](const ViewerState& view) {
        auto& s = const_cast<ViewerState&>(view);
        if (s.frame_count != 2) return;
        const Result<void> with = save_session_game(s, save::SaveSlot::Slot3, std::vector<std::uint8_t>{255, 216, 255, 217});
        const Result<void> without = save_session_game(s, save::SaveSlot::Slot4);
        results = {with ? "ok" : with.error().full(), without ? "ok" : without.error().full()};
    };
    ASSERT_TRUE(run());
    EXPECT_EQ(results, (std::vector<std::string>{"ok", "ok"}));
    const Result<save::LoadedSave> with = save::load_save_slot(store(), save::SaveSlot::Slot3);
    ASSERT_TRUE(with) << with.error().full();
    ASSERT_TRUE(with->preview);
    EXPECT_EQ(with->preview->jpeg, (std::vector<std::uint8_t>{255, 216, 255, 217}));
    const Result<save::LoadedSave> without = save::load_save_slot(store(), save::SaveSlot::Slot4);
    ASSERT_TRUE(without) << without.error().full();
    EXPECT_FALSE(without->preview);
}

}  // namespace
}  // namespace orr::test
