// The console in a running session: the grave key opens it over the game, each
// submitted line and each reply is echoed on stdout, and "quit" ends the run;
// free flight by F4 and by the console.
#include <gtest/gtest.h>

#include "session_fixture.hpp"
#include "core/vector_text.hpp"
#include "viewer/free_flight.hpp"

namespace orr {
namespace {

using test::SessionTest;
namespace keys = platform::keys;

class ConsoleSession : public SessionTest {
protected:
    // Opens the console on frame 2, then types each line and presses Enter on
    // the frame after it.
    void type_lines(const std::vector<std::string>& lines) {
        scripted[2] = {platform::KeyDown{keys::GRAVE}, platform::TextTyped{"`"}};
        std::uint64_t frame = 3;
        scripted[frame] = {platform::KeyUp{keys::GRAVE}};
        for (const std::string& line : lines) {
            scripted[frame].push_back(platform::TextTyped{line});
            scripted[frame + 1] = {platform::KeyDown{keys::ENTER}};
            scripted[frame + 2] = {platform::KeyUp{keys::ENTER}};
            frame += 2;
        }
    }
};

TEST_F(ConsoleSession, CommandsPrintTheirRepliesAndQuitEndsTheSession) {
    type_lines({"save", "god", "status", "map nowhere", "health 2000000", "health 0", "map demo$nowhere", "noclip",
                "quit"});
    bool console_was_open = false;
    std::vector<std::string> notices;
    on_frame_end = [&](const ViewerState& s) {
        console_was_open = console_was_open || s.console.open;
        notices.push_back(s.hud.notice.text);
    };
    auto r = run();
    ASSERT_TRUE(r.has_value()) << r.error().full();
    EXPECT_TRUE(console_was_open);
    // "save" is the quick save of F5.
    EXPECT_NE(std::find(notices.begin(), notices.end(), "Game saved / F9 to load"), notices.end());
    const std::vector<std::string> expected{
        "Console output: Orrimond 0.33.0-preview.1 / developer console\n",
        "Console output: > god\nConsole: god\n",
        "Console output: God mode ON\n",
        "Console output: demo None / feet ",
        "Console output: Sanity 100 / Will 100 / god true / notarget false / noclip false / grounded ",
        "Console output: cg_cameradist 132 / third person\n",
        "Console output: Difficulty Normal / power None / Watch 0.00s / recharge 0.00s\n",
        "Console output: Campaign: 0 completed visits / 0 cached visits\n",
        "Console output: Unknown level. Use maplist.\n",
        "Console output: Health must be between 0 and 1000000\n",
        "Console output: Sanity 0\n",
        "Console output: That named entrance does not exist in this level.\n",
        "Console: quit\n",
    };
    std::size_t at = 0;
    for (const std::string& piece : expected) {
        const std::size_t found = out.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece << "\n---\n" << out;
        at = found + piece.size();
    }
    // Dead: the noclip request switches nothing.
    EXPECT_NE(out.find("Console output: Noclip OFF\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Frame limit"), std::string::npos);
}

TEST_F(ConsoleSession, RestartWhileAliveRecoversAtTheEntranceAndAfterDeathRetries) {
    // She walks away from the entrance, then "restart" brings her back; after
    // "health 0" the same command is the death retry.
    options.frames = 60;
    scripted[2] = {platform::KeyDown{platform::KeyCode{'W'}}};
    scripted[24] = {platform::KeyUp{platform::KeyCode{'W'}}, platform::KeyDown{keys::GRAVE},
                    platform::TextTyped{"`"}};
    scripted[25] = {platform::KeyUp{keys::GRAVE}, platform::TextTyped{"restart"}};
    scripted[26] = {platform::KeyDown{keys::ENTER}};
    scripted[27] = {platform::KeyUp{keys::ENTER}};
    scripted[34] = {platform::KeyDown{keys::GRAVE}, platform::TextTyped{"`"}};
    scripted[35] = {platform::KeyUp{keys::GRAVE}, platform::TextTyped{"health 0"}};
    scripted[36] = {platform::KeyDown{keys::ENTER}};
    scripted[37] = {platform::KeyUp{keys::ENTER}, platform::TextTyped{"restart"}};
    scripted[38] = {platform::KeyDown{keys::ENTER}};
    scripted[39] = {platform::KeyUp{keys::ENTER}};
    std::vector<Vec3> feet;
    std::vector<bool> open;
    std::vector<float> sanity;
    on_frame_end = [&](const ViewerState& s) {
        feet.push_back(s.player.feet);
        open.push_back(s.console.open);
        sanity.push_back(s.stats.sanity);
    };
    auto r = run();
    ASSERT_TRUE(r.has_value()) << r.error().full();
    ASSERT_GE(feet.size(), 45u);
    const Vec3 entrance = feet[0];
    EXPECT_GT(length3(feet[22] - entrance), 20.0f);
    // Frame 27 (index 25) carried the restart out: back at the entrance, the console closed.
    EXPECT_LT(length3(feet[25] - entrance), 2.0f) << vec3_text(feet[25]) << " " << vec3_text(entrance);
    EXPECT_FALSE(open[25]);
    EXPECT_NE(std::find_if(ends.begin(), ends.end(),
                           [](const auto& e) { return e.notice.text == "Restored at the level entrance"; }),
              ends.end());
    EXPECT_NE(out.find("Recovery: feet="), std::string::npos) << out;
    EXPECT_NE(out.find(", nearby=false, sanity=100\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Death retry: restored complete checkpoint for demo\n"), std::string::npos) << out;
    EXPECT_EQ(sanity.back(), 100.0f);
    EXPECT_EQ(out.find("Recovery: feet=", out.find("Recovery: feet=") + 1), std::string::npos) << out;
}

TEST_F(ConsoleSession, CheshireIsRefusedInFreeFlightAndAfterDeath) {
    type_lines({"noclip", "cheshire", "noclip", "health 0", "cheshire", "quit"});
    std::vector<std::string> notices;
    on_frame_end = [&](const ViewerState& s) { notices.push_back(s.hud.notice.text); };
    auto r = run();
    ASSERT_TRUE(r.has_value()) << r.error().full();
    const std::string refusal = "Console output: Return to walking and retry before summoning Cheshire.\n";
    const std::vector<std::string> expected{"Console output: Noclip ON\n", refusal, "Console output: Noclip OFF\n",
                                            "Console output: Sanity 0\n", refusal};
    std::size_t at = 0;
    for (const std::string& piece : expected) {
        const std::size_t found = out.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece << "\n---\n" << out;
        at = found + piece.size();
    }
    EXPECT_NE(std::find(notices.begin(), notices.end(), "Return to walking and retry before summoning Cheshire."),
              notices.end());
}

TEST_F(ConsoleSession, WhileOpenTheKeysBelongToTheConsoleAndEscapeClosesIt) {
    options.frames = 8;
    scripted[2] = {platform::KeyDown{keys::GRAVE}, platform::TextTyped{"`"}};
    scripted[3] = {platform::KeyUp{keys::GRAVE}, platform::KeyDown{platform::KeyCode{'I'}}, platform::TextTyped{"i"}};
    scripted[4] = {platform::KeyUp{platform::KeyCode{'I'}}, platform::KeyDown{keys::ESCAPE}};
    scripted[5] = {platform::KeyUp{keys::ESCAPE}};
    std::vector<std::pair<bool, bool>> open_and_inventory;
    std::string input;
    on_frame_end = [&](const ViewerState& s) {
        open_and_inventory.emplace_back(s.console.open, s.inventory_open);
        if (s.console.open) input = s.console.input;
    };
    auto r = run();
    ASSERT_TRUE(r.has_value()) << r.error().full();
    ASSERT_GE(open_and_inventory.size(), 4u);
    EXPECT_EQ(open_and_inventory[0], std::make_pair(true, false));
    EXPECT_EQ(open_and_inventory[1], std::make_pair(true, false));
    // Escape closed the console, not the game's pause menu.
    EXPECT_EQ(open_and_inventory[2], std::make_pair(false, false));
    EXPECT_EQ(input, "i");
    for (const auto& end : ends) EXPECT_FALSE(end.paused);
}

TEST(FreeFlight, SpeedsAndDirections) {
    const Vec3 start(0.0f, 0.0f, 100.0f);
    FlyInput fast;
    fast.forward = true;
    fast.fast = true;
    EXPECT_FLOAT_EQ(length3(fly_step(start, 0.3f, 0.2f, fast, 0.05f) - start), 40.0f);
    FlyInput slow;
    slow.forward = true;
    EXPECT_FLOAT_EQ(length3(fly_step(start, 0.0f, 0.0f, slow, 0.05f) - start), 11.0f);
    FlyInput diagonal = slow;
    diagonal.right = true;
    const Vec3 moved = fly_step(start, 0.0f, 0.0f, diagonal, 0.05f);
    EXPECT_FLOAT_EQ(length3(moved - start), 11.0f);
    EXPECT_GT(moved.x, start.x);
    EXPECT_LT(moved.y, start.y);  // right of +x is -y
    FlyInput up;
    up.up = true;
    EXPECT_EQ(fly_step(start, 1.0f, 1.0f, up, 0.05f), Vec3(0.0f, 0.0f, 111.0f));
    FlyInput opposite;
    opposite.forward = true;
    opposite.back = true;
    EXPECT_EQ(fly_step(start, 0.0f, 0.0f, opposite, 0.05f), start);
}

TEST_F(SessionTest, F4InsideTheCrateKeepsFlyingUntilClearOfIt) {
    options.fly = true;
    options.start_at = Vec3(-128.0f, 128.0f, 8.0f);  // in the crate
    options.frames = 12;
    platform::HeadlessConfig config;
    config.frame_time = 0.05f;
    const platform::KeyCode f4 = keys::F1 + 3;
    scripted[3] = {platform::KeyDown{f4}};
    scripted[4] = {platform::KeyUp{f4}, platform::KeyDown{platform::KeyCode{'E'}}, platform::KeyDown{keys::SHIFT}};
    // Two frames up at 800 units/s: 80 units, above the crate.
    scripted[6] = {platform::KeyUp{platform::KeyCode{'E'}}, platform::KeyUp{keys::SHIFT}};
    scripted[7] = {platform::KeyDown{f4}};
    scripted[8] = {platform::KeyUp{f4}};
    std::vector<std::tuple<bool, float, std::string>> frames;
    on_frame_end = [&](const ViewerState& s) {
        frames.emplace_back(s.free_flight, s.spawn_point.position.z, s.warning_line);
    };
    auto r = run(200, config);
    ASSERT_TRUE(r.has_value()) << r.error().full();
    ASSERT_GE(frames.size(), 7u);
    // Frame 3: refused, still flying, the warning shows.
    EXPECT_TRUE(std::get<0>(frames[1]));
    EXPECT_EQ(std::get<2>(frames[1]), MOVE_CLEAR_OF_WALL);
    EXPECT_FLOAT_EQ(std::get<1>(frames[3]) - std::get<1>(frames[1]), 80.0f);
    // Frame 7: room to stand, walking again.
    EXPECT_FALSE(std::get<0>(frames[5]));
    EXPECT_EQ(std::get<2>(frames[5]), "");
}

}  // namespace
}  // namespace orr
