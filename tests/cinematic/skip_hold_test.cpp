#include "cinematic/skip_hold.hpp"

#include <gtest/gtest.h>

namespace orr {
namespace {

// Frames of 0.1 s; returns the frame (from 0) that completed the hold, or -1.
int frames_until_skip(SkipHold& hold, const std::vector<std::pair<bool, bool>>& held_playing) {
    for (std::size_t i = 0; i < held_playing.size(); ++i) {
        if (step_skip_hold(hold, "scene", held_playing[i].first, held_playing[i].second, 0.1f)) return static_cast<int>(i);
    }
    return -1;
}

TEST(SkipHold, AButtonDownAtTheStartNeverCountsUntilReleased) {
    SkipHold hold;
    const std::vector<std::pair<bool, bool>> held_throughout(20, {true, true});
    EXPECT_EQ(frames_until_skip(hold, held_throughout), -1);
    EXPECT_EQ(hold.scene, "scene");
    EXPECT_FALSE(hold.armed);

    SkipHold fresh;
    std::vector<std::pair<bool, bool>> released_then_held(2, {false, true});
    released_then_held.resize(12, {true, true});
    // Armed at frame 1, held from frame 2: 0.1 s a frame reaches 0.65 s at the seventh.
    EXPECT_EQ(frames_until_skip(fresh, released_then_held), 8);
    EXPECT_EQ(fresh.held_time, 0.0f);
    EXPECT_FALSE(fresh.armed);
}

TEST(SkipHold, PausingResetsTheHold) {
    SkipHold hold;
    std::vector<std::pair<bool, bool>> frames{{false, true}, {false, true}, {true, true}, {true, true}, {true, true}};
    EXPECT_EQ(frames_until_skip(hold, frames), -1);
    EXPECT_GT(skip_hold_progress(hold), 0.4f);
    // Paused while held: cleared and not armed, so resuming with the button down does not count.
    EXPECT_FALSE(step_skip_hold(hold, "scene", true, false, 0.1f));
    EXPECT_EQ(skip_hold_progress(hold), 0.0f);
    EXPECT_FALSE(hold.armed);
    EXPECT_EQ(frames_until_skip(hold, std::vector<std::pair<bool, bool>>(10, {true, true})), -1);
}

TEST(SkipHold, AnotherSceneStartsOver) {
    SkipHold hold{std::string("other"), 0.5f, true};
    EXPECT_FALSE(step_skip_hold(hold, "scene", false, true, 0.1f));
    EXPECT_EQ(hold.scene, "scene");
    EXPECT_EQ(hold.held_time, 0.0f);
    EXPECT_TRUE(hold.armed);
    EXPECT_EQ(skip_hold_progress(SkipHold{std::string("x"), 2.0f, true}), 1.0f);
}

}  // namespace
}  // namespace orr
