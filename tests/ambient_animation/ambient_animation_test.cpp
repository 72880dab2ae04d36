#include "ambient_animation/ambient_animation.hpp"

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "core/rotation.hpp"
#include "fixturepack/pack.hpp"

namespace orr {
namespace {

AmbientInstance two_frames() {
    AmbientInstance instance;
    instance.frames = {{Vec3(0.0f), Vec3(1.0f, 0.0f, 0.0f)}, {Vec3(0.0f, 0.0f, 8.0f), Vec3(3.0f, 0.0f, 0.0f)}};
    instance.seconds_per_frame = 0.5f;
    return instance;
}

TEST(AmbientVertex, LoopsOverTheFrames) {
    const AmbientInstance instance = two_frames();
    struct Case {
        float t;
        Vec3 expected;
    };
    const std::vector<Case> cases{
        {-3.0f, Vec3(0.0f)},              // before the start: the first frame
        {0.0f, Vec3(0.0f)},
        {0.25f, Vec3(0.0f, 0.0f, 4.0f)},  // halfway to the second frame
        {0.5f, Vec3(0.0f, 0.0f, 8.0f)},
        {0.75f, Vec3(0.0f, 0.0f, 4.0f)},  // from the last frame back towards the first
        {1.0f, Vec3(0.0f)},               // frame count x seconds per frame wraps to frame 0
        {10.25f, Vec3(0.0f, 0.0f, 4.0f)},
    };
    for (const auto& c : cases) EXPECT_EQ(ambient_vertex_position(instance, 0, c.t), c.expected) << c.t;
    EXPECT_EQ(ambient_vertex_position(instance, 1, 0.25f), Vec3(2.0f, 0.0f, 0.0f));
    EXPECT_FALSE(ambient_vertex_position(instance, 2, 0.0f));
}

TEST(AmbientVertex, OneFrameStandsStill) {
    AmbientInstance instance = two_frames();
    instance.frames.pop_back();
    for (float t : {0.0f, 0.3f, 7.7f}) EXPECT_EQ(ambient_vertex_position(instance, 1, t), Vec3(1.0f, 0.0f, 0.0f));
    instance.frames.clear();
    EXPECT_FALSE(ambient_vertex_position(instance, 0, 0.0f));
}

TEST(AmbientVertex, ScaleRotationAndTranslationInThatOrder) {
    AmbientInstance instance = two_frames();
    instance.scale = 2.0f;
    instance.rotation = quat_xyzw(0.0f, 0.0f, std::sin(0.78539816f), std::cos(0.78539816f));
    instance.translation = Vec3(10.0f, 0.0f, 0.0f);
    const auto p = ambient_vertex_position(instance, 1, 0.0f);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->x, 10.0f, 1e-5f);
    EXPECT_NEAR(p->y, 2.0f, 1e-5f);
    // No usable frame time: the first frame, never a division by zero.
    instance.seconds_per_frame = 0.0f;
    EXPECT_NEAR(ambient_vertex_position(instance, 1, 0.3f)->y, 2.0f, 1e-5f);
}

TEST(AmbientClip, ChoiceByMapAndKeys) {
    struct Case {
        const char* map;
        MapEntity entity;
        std::optional<std::string> clip;
    };
    const std::vector<Case> cases{
        {"skool1", {{"targetname", "book_stack"}, {"anim", "idle"}}, "sway"},
        {"skool2", {{"targetname", "book_stack"}}, "sway"},
        {"hatter2", {{"targetname", "book_stack"}, {"anim", "idle"}}, "idle"},
        {"hatter1", {{"targetname", "sky_watch3"}, {"anim", "tick"}}, "handsmove"},
        {"hatter1", {{"targetname", "pendulum"}, {"anim", "swing"}}, "swing"},
        {"skool1", {{"targetname", "sky_watch1"}}, std::nullopt},
        {"gvillage", {{"anim", "flutter"}}, "flutter"},
    };
    for (const auto& c : cases) EXPECT_EQ(ambient_clip_name(c.map, c.entity), c.clip) << c.map;
}

// Packs of the four stand-in maps with their scripts and prop models.
class AmbientCheck : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove_all(dir()); }
    std::filesystem::path dir() const {
        return std::filesystem::temp_directory_path() /
               ("ambient-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    struct Variant {
        std::string skool2 = "ambient/skool2.fxmap";
        std::string hatter1_script = "ambient/hatter1.scr";
        std::string hatter2 = "ambient/hatter2.fxmap";
        std::string books = "ambient/books.tik";
    };

    Result<void> check(const Variant& v) {
        const std::string manifest = "archive pak0.pk3\n"
                                     "map maps/skool1.bsp ambient/skool1.fxmap\n"
                                     "map maps/skool2.bsp " + v.skool2 + "\n"
                                     "map maps/hatter1.bsp ambient/hatter1.fxmap\n"
                                     "map maps/hatter2.bsp " + v.hatter2 + "\n"
                                     "file maps/skool1.scr ambient/skool1.scr\n"
                                     "file maps/skool2.scr ambient/skool2.scr\n"
                                     "file maps/hatter1.scr " + v.hatter1_script + "\n"
                                     "file maps/hatter2.scr ambient/hatter2.scr\n"
                                     "file models/props/books.tik " + v.books + "\n"
                                     "file models/props/clock.tik ambient/clock.tik\n"
                                     "file models/props/clock_still.tik ambient/clock_still.tik\n"
                                     "tan models/props/books_sway.tan ambient/sway.fxtan\n"
                                     "animation models/props/books_idle.ska models/demo/idle.fxskan\n"
                                     "tan models/props/clock_hands.tan ambient/hands.fxtan\n"
                                     "tan models/props/clock_still.tan ambient/still.fxtan\n";
        auto archives = fixturepack::build_pack(manifest, "test", ORR_FIXTURE_ROOT);
        if (!archives) return archives.error();
        std::filesystem::remove_all(dir());
        TRY(fixturepack::write_pack(*archives, dir()));
        AssetPack pack = TRY(open_asset_pack(dir(), TRY(list_pack_archives(dir()))));
        ::testing::internal::CaptureStdout();
        Result<void> checked = run_ambient_animation_check(pack);
        out = ::testing::internal::GetCapturedStdout();
        return checked;
    }
    std::string out;
};

TEST_F(AmbientCheck, BothBookStacksAndEightClocksPass) {
    auto checked = check({});
    ASSERT_TRUE(checked) << checked.error().full();
    EXPECT_EQ(out, "PASS 10: authored ambient animation placements with moving frames\n");
}

TEST_F(AmbientCheck, Failures) {
    struct Case {
        const char* name;
        Variant variant;
        std::string message;
    };
    Variant bare, unbound, still, no_clip, skeletal;
    bare.skool2 = "ambient/skool2-bare.fxmap";
    unbound.hatter1_script = "ambient/hatter1-unbound.scr";
    still.hatter2 = "ambient/hatter2-still.fxmap";
    no_clip.books = "ambient/books_no_sway.tik";
    skeletal.books = "ambient/books_skeletal.tik";
    const std::vector<Case> cases{
        {"a book stack short", bare, "Expected both book stacks and eight clock placements, got 9"},
        {"a clock not bound", unbound, "Ambient binding absent in original hatter1"},
        {"clocks that stand still", still, "Static ambient animation props/clock_still.tik"},
        {"no sway clip", no_clip, "Missing ambient clip sway"},
        {"a skeletal sway", skeletal, "Expected vertex animation for ambient sway"},
    };
    for (const auto& c : cases) {
        auto checked = check(c.variant);
        ASSERT_FALSE(checked) << c.name;
        EXPECT_EQ(checked.error().full(), c.message) << c.name;
        EXPECT_EQ(out, "") << c.name;
    }
}

}  // namespace
}  // namespace orr
