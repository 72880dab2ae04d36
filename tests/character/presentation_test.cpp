#include "character/presentation.hpp"

#include <cmath>
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "character/frame_update.hpp"
#include "character/zurod_pack.hpp"
#include "platform/headless.hpp"
#include "records/presentation_json.hpp"

namespace orr {
namespace {

class PresentationTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::TestPack pack(test::zurod_entries(test::zurod_sources()));
        testing::internal::CaptureStdout();
        auto loaded = load_player_model(pack.pack(), gpu, false);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded) << loaded.error().full();
        model = std::make_unique<PlayerModel>(std::move(*loaded));
        Player body;
        body.grounded = true;
        reset_player_state(*model, body, 0.5f);
        SkeletalAnimation wave;
        wave.frames.resize(20);
        wave.frame_time = 0.05f;
        model->acting.clips["wave"] = wave;
    }
    std::string compact(const Presentation& p) {
        std::string out;
        snapshot_character(p, out);
        return out;
    }

    platform::NullGpu gpu;
    std::unique_ptr<PlayerModel> model;
};

TEST_F(PresentationTest, ThreeFormsWithTheSameKeysReadBack) {
    const Presentation p = capture_zurod_presentation(*model);
    const std::string text = compact(p);
    EXPECT_EQ(text.substr(0, 10), "{\"power\":{");
    EXPECT_EQ(text.find("last_rope_length"), std::string::npos);
    EXPECT_EQ(text.find("sparks"), std::string::npos);
    EXPECT_EQ(text.find("flight_trails"), std::string::npos);
    EXPECT_NE(text.find("\"motion\":\"Idle\""), std::string::npos);
    auto back = read_presentation_json(text);
    ASSERT_TRUE(back) << back.error().full();
    EXPECT_EQ(compact(*back), text);
    EXPECT_TRUE(back->projectiles.sparks.empty());

    std::string pretty;
    write_character_snapshot_pretty(p, pretty);
    EXPECT_NE(pretty.find("\n  \"power\": {"), std::string::npos) << pretty.substr(0, 200);
    auto from_pretty = read_presentation_json(pretty);
    ASSERT_TRUE(from_pretty) << from_pretty.error().full();
    EXPECT_EQ(compact(*from_pretty), text);

    auto from_value = presentation_from_value(presentation_to_value(p));
    ASSERT_TRUE(from_value) << from_value.error().full();
    EXPECT_EQ(compact(*from_value), text);
}

TEST_F(PresentationTest, EnumerationsAndOptionalKeysAsWritten) {
    Presentation p = capture_zurod_presentation(*model);
    p.animator.motion = Motion::PullUp;
    p.animator.last_rope_length = 40.0f;
    p.power.form = Form::Tea;
    p.actions.playing = Playing{EquipAction{3}, 0, 0.0f, 0.5f, 0.05f, Vec3(1, 0, 0)};
    p.actions.jack_clock = std::array<float, 2>{4.3f, 3.0f};
    p.projectiles.sparks.push_back(Spark{});
    const std::string text = compact(p);
    EXPECT_NE(text.find("\"motion\":\"PullUp\""), std::string::npos);
    EXPECT_NE(text.find("\"last_rope_length\":40.0"), std::string::npos);
    EXPECT_NE(text.find("\"form\":\"Tea\""), std::string::npos);
    EXPECT_NE(text.find("\"action\":{\"Equip\":3}"), std::string::npos);
    EXPECT_NE(text.find("\"jack_clock\":[4.3,3.0]"), std::string::npos);
    EXPECT_NE(text.find("\"sparks\":["), std::string::npos);
    p.actions.playing->action = AttackAction{false};
    EXPECT_NE(compact(p).find("\"action\":{\"Attack\":{\"alternate\":false}}"), std::string::npos);
    // A name outside the lists and a wrong type are refused.
    std::string bad = text;
    bad.replace(bad.find("\"PullUp\""), 8, "\"Crawl\"");
    EXPECT_FALSE(read_presentation_json(bad));
    EXPECT_FALSE(read_presentation_json("{\"power\":[]}"));
}

struct RestoreCase {
    const char* what;
    std::function<void(Presentation&)> change;
    const char* message;  // empty: restores
};

TEST_F(PresentationTest, EveryRestoreMessage) {
    const RestoreCase cases[] = {
        {"unchanged", [](Presentation&) {}, ""},
        {"age 60", [](Presentation& p) { p.power.age = 60.0f; }, ""},
        {"age past 60", [](Presentation& p) { p.power.age = 60.00001f; }, "Invalid saved power-up presentation"},
        {"performing without a form", [](Presentation& p) { p.power.performing = true; },
         "Invalid saved power-up presentation"},
        {"power pose one short", [](Presentation& p) { p.power.pose.assign(29, Transform{}); },
         "Invalid saved power-up presentation"},
        {"feet NaN", [](Presentation& p) { p.feet.offsets[1] = NAN; }, "Invalid saved foot placement"},
        {"feet 10.5", [](Presentation& p) { p.feet.offsets[0] = 10.5f; }, "Invalid saved foot placement"},
        {"transition 1", [](Presentation& p) { p.animator.transition = 1.0f; }, ""},
        {"transition past 1", [](Presentation& p) { p.animator.transition = 1.0000001f; },
         "Invalid saved Zurod animation"},
        {"rope length -0", [](Presentation& p) { p.animator.last_rope_length = -0.0f; }, ""},
        {"rope length negative", [](Presentation& p) { p.animator.last_rope_length = -1.0f; },
         "Invalid saved Zurod animation"},
        {"pose short", [](Presentation& p) { p.animator.pose.pop_back(); }, "Invalid saved Zurod animation"},
        {"face time -0", [](Presentation& p) { p.face_time = -0.0f; }, ""},
        {"face time negative", [](Presentation& p) { p.face_time = -0.000001f; }, "Invalid saved facial clock"},
        {"bob", [](Presentation& p) { p.viewmodel.bob.y = INFINITY; }, "Invalid saved first-person presentation"},
        {"selected 11", [](Presentation& p) { p.actions.selected = 11; }, "Invalid saved weapon pose"},
        {"unarmed equip",
         [](Presentation& p) { p.actions.playing = Playing{EquipAction{3}, 0, 0.0f, 0.5f, 0.05f, Vec3(1, 0, 0)}; },
         "An unarmed pose cannot have a weapon action"},
        {"equip toy 11",
         [](Presentation& p) { p.actions.playing = Playing{EquipAction{11}, 0, 0.0f, 0.5f, 0.05f, Vec3(1, 0, 0)}; },
         "Invalid saved equipped toy"},
        {"equip clip 1",
         [](Presentation& p) {
             p.actions.selected = 3;
             p.actions.playing = Playing{EquipAction{3}, 1, 0.0f, 0.5f, 0.05f, Vec3(1, 0, 0)};
         },
         "Invalid saved equip clip"},
        {"equip without clips",
         [](Presentation& p) {
             p.actions.selected = 3;
             p.actions.playing = Playing{EquipAction{3}, 0, 0.0f, 0.5f, 0.05f, Vec3(1, 0, 0)};
         },
         "Invalid saved weapon action"},
        {"attack unarmed",
         [](Presentation& p) { p.actions.playing = Playing{AttackAction{false}, 0, 0.0f, 0.5f, 0.05f, Vec3(1, 0, 0)}; },
         "Unsupported saved attack"},
        {"cooldown 361", [](Presentation& p) { p.actions.cooldowns[4] = 361.0f; }, "Invalid saved weapon cooldown"},
        {"blade 4.9", [](Presentation& p) { p.actions.blade_clock = 4.9f; }, "Invalid saved Blade recovery"},
        {"jack 4.3 of 3", [](Presentation& p) { p.actions.jack_clock = std::array<float, 2>{4.3f, 3.0f}; }, ""},
        {"jack 4.31 of 3", [](Presentation& p) { p.actions.jack_clock = std::array<float, 2>{4.31f, 3.0f}; },
         "Invalid saved Jackbomb recovery"},
        {"jacks of 3", [](Presentation& p) { p.actions.jacks_clock = std::array<float, 2>{1.0f, 3.0f}; },
         "Invalid saved Jacks recovery"},
        {"idle negative", [](Presentation& p) { p.acting.idle = -1.0f; }, "Invalid saved idle performance"},
        {"unknown gesture", [](Presentation& p) { p.acting.current = CurrentGesture{"dance", 0.0f}; },
         "Unknown saved Zurod gesture"},
        {"gesture past its end", [](Presentation& p) { p.acting.current = CurrentGesture{"wave", 1.01f}; },
         "Invalid saved gesture time"},
        {"blast too old", [](Presentation& p) { p.projectiles.blasts.push_back(Blast{BlastKind::Jack, Vec3(0), 5.5f, 1}); },
         "Invalid saved explosions"},
        {"four dice", [](Presentation& p) { p.projectiles.dice_count = 4; }, "Invalid saved Dice count"},
        {"spark colour", [](Presentation& p) { p.projectiles.sparks.push_back(Spark{Vec3(0), Vec3(0), 0.5f, {2, 0, 0, 1}}); },
         "Invalid saved weapon sparks"},
        {"33 trails", [](Presentation& p) { p.projectiles.trail.assign(33, Trail{}); }, "Invalid saved weapon trails"},
        {"257 projectiles", [](Presentation& p) { p.projectiles.projectiles.assign(257, ToyRecord<ProjectileLayout>{}); },
         "Invalid saved player projectiles"},
    };
    for (const RestoreCase& c : cases) {
        Presentation p = capture_zurod_presentation(*model);
        c.change(p);
        const Result<void> applied = apply_zurod_presentation(*model, p);
        if (std::string(c.message).empty()) {
            EXPECT_TRUE(applied) << c.what << ": " << applied.error().full();
        } else {
            ASSERT_FALSE(applied) << c.what;
            EXPECT_EQ(applied.error().full(), c.message) << c.what;
        }
    }
}

TEST_F(PresentationTest, ToyRecordsStartEmptyAndAreCheckedWhenRead) {
    const std::string text = compact(capture_zurod_presentation(*model));
    EXPECT_NE(text.find("\"heavy\":{\"charge\":null,\"volleys\":[],\"shots\":[],\"impacts\":[],\"ignition\":null,"
                        "\"serial\":0,\"seed\":0}"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"jacks\":{\"pieces\":[],\"next_id\":0,\"accumulator\":0.0}"), std::string::npos);
    // Saves look for the dice as an object and their count as a number.
    const json::Value tree = presentation_to_value(capture_zurod_presentation(*model));
    const json::Value* projectiles = tree.as_object()->find("projectiles");
    ASSERT_NE(projectiles, nullptr);
    EXPECT_NE(projectiles->as_object()->find("dice")->as_object(), nullptr);

    struct ToyCase {
        const char* what;
        std::string from;
        std::string to;
        const char* error;        // empty: reads
        const char* written;      // with no error: a piece of the text written back
    };
    const ToyCase cases[] = {
        {"heavy without volleys", "\"volleys\":[],", "", "missing field `volleys`", ""},
        {"heavy without its charge", "\"charge\":null,", "", "", "\"heavy\":{\"charge\":null,\"volleys\""},
        {"heavy as a text", "\"heavy\":{", "\"heavy\":\"none\",\"extra\":{", "expected struct State", ""},
        {"dice without beams", "\"beams\":[],", "", "", "\"bolts\":[],\"beams\":[],\"seed\""},
        {"dice without seed", "\"demon\":null,\"bolts\":[],\"beams\":[],\"seed\":0,",
         "\"demon\":null,\"bolts\":[],\"beams\":[],", "missing field `seed`", ""},
        {"ice key of no record dropped", "\"walls\":[],", "\"walls\":[],\"colour\":1,", "", "\"ice\":{\"walls\":[],\"shell\""},
        {"a projectile with its own keys only", "\"projectiles\":[]",
         "\"projectiles\":[{\"model\":3,\"position\":[1.0,2.0,3.0],\"velocity\":[0.0,0.0,0.0],\"age\":0.5,\"bounces\":1}]",
         "", "{\"trail\":[],\"model\":3,\"position\":[1.0,2.0,3.0]"},
        {"a projectile without its age", "\"projectiles\":[]",
         "\"projectiles\":[{\"model\":3,\"position\":[1.0,2.0,3.0],\"velocity\":[0.0,0.0,0.0],\"bounces\":1}]",
         "missing field `age`", ""},
        {"a projectile as a number", "\"projectiles\":[]", "\"projectiles\":[7]", "expected struct Projectile", ""},
    };
    for (const ToyCase& c : cases) {
        std::string changed = text;
        const std::size_t at = changed.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.what;
        changed.replace(at, c.from.size(), c.to);
        auto read = read_presentation_json(changed);
        if (std::string(c.error).empty()) {
            ASSERT_TRUE(read) << c.what << ": " << read.error().full();
            const std::string back = compact(*read);
            EXPECT_NE(back.find(c.written), std::string::npos) << c.what << ": " << back;
            EXPECT_EQ(back.find("colour"), std::string::npos) << c.what;
            auto again = presentation_from_value(presentation_to_value(*read));
            ASSERT_TRUE(again) << c.what;
            EXPECT_EQ(compact(*again), back) << c.what;
        } else {
            ASSERT_FALSE(read) << c.what;
            EXPECT_NE(read.error().full().find(c.error), std::string::npos) << c.what << ": " << read.error().full();
        }
    }
}

TEST_F(PresentationTest, TheFacialClockRunsWithTheFramesAndIsRestored) {
    Player body;
    body.grounded = true;
    CollisionWorld world;
    const float before = model->face_time;
    update_character_frame(*model, CharacterFrameInput{0.25f, false, {}}, body, world, nullptr);
    update_character_frame(*model, CharacterFrameInput{0.0f, false, {}}, body, world, nullptr);
    EXPECT_FLOAT_EQ(model->face_time, before + 0.25f);
    Presentation p = capture_zurod_presentation(*model);
    EXPECT_EQ(p.face_time, model->face_time);
    p.face_time = 7.5f;
    ASSERT_TRUE(apply_zurod_presentation(*model, p));
    EXPECT_EQ(model->face_time, 7.5f);
}

TEST_F(PresentationTest, TheWeaponCapturesAndTheBodyInTheirKeyOrder) {
    Stats stats;
    stats.will = 42.5f;
    WeaponCaptureFull full{capture_zurod_presentation(*model), stats, ProjectileSave{}, 12.0f, 3};
    std::string text;
    write_weapon_capture_pretty(full, text);
    std::vector<std::size_t> at;
    for (const char* key : {"\n  \"zurod\": {", "\n  \"stats\": {", "\n  \"next\": {", "\n  \"will\": 12.0",
                            "\n  \"hits\": 3\n}"}) {
        at.push_back(text.find(key));
        EXPECT_NE(at.back(), std::string::npos) << key;
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
    std::string basic;
    write_weapon_capture_pretty(WeaponCaptureBasic{full.zurod, stats}, basic);
    EXPECT_EQ(basic.find("\"next\""), std::string::npos);
    EXPECT_NE(basic.find("\n  \"stats\": {"), std::string::npos);
    EXPECT_EQ(basic.substr(0, basic.find("\n  \"stats\"")), text.substr(0, text.find("\n  \"stats\"")));

    Body body;
    body.player.feet = Vec3(1.0f, 2.0f, 3.0f);
    body.stats = stats;
    body.yaw = 0.5f;
    body.pitch = -0.25f;
    body.running = true;
    body.spawned_at = 40;
    body.warped_at = 41;
    const std::string written = write_body_json(body);
    EXPECT_EQ(written.substr(0, 11), "{\"player\":{");
    EXPECT_NE(written.find("},\"yaw\":0.5,\"pitch\":-0.25,\"running\":true,\"spawned_at\":40,\"warped_at\":41}"),
              std::string::npos)
        << written;
    auto back = read_body_json(written);
    ASSERT_TRUE(back) << back.error().full();
    EXPECT_EQ(write_body_json(*back), written);
    EXPECT_EQ(back->stats, stats);
    auto wrong = read_body_json("[]");
    ASSERT_FALSE(wrong);
    EXPECT_NE(wrong.error().full().find("struct Body"), std::string::npos) << wrong.error().full();
}

TEST_F(PresentationTest, ARestoreTakesTheRecordOverAndHoldsThePose) {
    Presentation p = capture_zurod_presentation(*model);
    p.facing = 2.0f;
    p.feet.offsets = {1.5f, -2.0f};
    p.acting.current = CurrentGesture{"wave", 0.5f};
    ASSERT_TRUE(apply_zurod_presentation(*model, p));
    EXPECT_EQ(model->facing, 2.0f);
    EXPECT_EQ(model->foot_offsets.offsets[1], -2.0f);
    EXPECT_TRUE(model->animator.hold);
    EXPECT_EQ(compact(capture_zurod_presentation(*model)), compact(p));
}

}  // namespace
}  // namespace orr
