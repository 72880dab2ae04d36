#include "chapters/chapters_menu.hpp"

#include <algorithm>

#include <gtest/gtest.h>

#include "campaign/campaign_table.hpp"
#include "platform/input.hpp"
#include "platform/keys.hpp"

namespace orr {
namespace {

using platform::InputEvent;

struct Frame {
    platform::InputState devices;
    ChaptersInput input;
    explicit Frame(std::vector<InputEvent> events, double now = 0.0, glm::vec2 window = {640.0f, 480.0f}) {
        devices.begin_frame();
        for (const InputEvent& e : events) devices.apply(e);
        input.devices = &devices;
        input.window = window;
        input.now = now;
    }
};

std::pair<ChaptersAction, std::size_t> step(ChaptersState& state, std::size_t count, std::vector<InputEvent> events,
                                            double now = 0.0, Difficulty* difficulty = nullptr) {
    Difficulty scratch = Difficulty::Normal;
    Frame frame(std::move(events), now);
    return update_chapters_menu(state, frame.input, count, difficulty ? *difficulty : scratch);
}

std::vector<InputEvent> click(glm::vec2 at) {
    return {platform::MouseMoved{at, {0.0f, 0.0f}}, platform::MouseButtonDown{platform::MouseButton::Left},
            platform::MouseButtonUp{platform::MouseButton::Left}};
}

TEST(ChaptersMenu, InitialRowsKeepTheSelectionFiveBelowTheTop) {
    struct Case {
        std::size_t selection, count, selected, top;
    };
    for (const Case c : {Case{20, 39, 20, 15}, Case{7, 8, 7, 0}, Case{3, 39, 3, 0}, Case{38, 39, 38, 28},
                         Case{50, 39, 38, 28}, Case{0, 0, 0, 0}}) {
        const ChaptersState state = initial_chapters_state(c.selection, c.count);
        EXPECT_EQ(state.selected, c.selected) << c.selection << " of " << c.count;
        EXPECT_EQ(state.top, c.top) << c.selection << " of " << c.count;
    }
}

TEST(ChaptersMenu, KeysWrapAndScroll) {
    ChaptersState state;
    step(state, 41, {platform::KeyDown{platform::keys::END}});
    EXPECT_EQ(state.selected, 40u);
    EXPECT_EQ(state.top, 30u);
    EXPECT_EQ(largest_chapter_top(41), 30u);
    step(state, 41, {platform::KeyDown{platform::keys::DOWN}});
    EXPECT_EQ(state.selected, 0u);
    EXPECT_EQ(state.top, 0u);
    step(state, 41, {platform::KeyDown{platform::keys::UP}});
    EXPECT_EQ(state.selected, 40u);
    EXPECT_EQ(state.top, 30u);
    step(state, 41, {platform::KeyDown{platform::keys::HOME}});
    EXPECT_EQ(state.selected, 0u);
    EXPECT_EQ(state.top, 0u);
}

TEST(ChaptersMenu, TheWheelScrollsThreeRowsANotchAndKeepsTheRest) {
    ChaptersState state;
    step(state, 39, {platform::WheelMoved{{0.0f, -1.0f}}});
    EXPECT_EQ(state.top, 3u);
    EXPECT_EQ(state.selected, 3u);  // pulled into the visible rows
    // A sixth of a notch is half a row: two of them move the list one row up.
    step(state, 39, {platform::WheelMoved{{0.0f, 1.0f / 6.0f}}});
    EXPECT_EQ(state.top, 3u);
    step(state, 39, {platform::WheelMoved{{0.0f, 1.0f / 6.0f}}});
    EXPECT_EQ(state.top, 2u);
}

TEST(ChaptersMenu, DoubleClicksBeginWithinTimeAndDistance) {
    struct Case {
        double second_time;
        glm::vec2 second_at;
        ChaptersAction action;
    };
    const glm::vec2 row_two{100.0f, 98.0f + 27.0f * 2.0f + 5.0f};
    const std::vector<Case> cases{
        {0.3, row_two, ChaptersAction::Begin},
        {0.4, row_two + glm::vec2(6.0f, 0.0f), ChaptersAction::Begin},
        {0.5, row_two, ChaptersAction::Nothing},
        {0.3, row_two + glm::vec2(6.0f, 1.0f), ChaptersAction::Nothing},
        {0.3, row_two + glm::vec2(0.0f, 27.0f), ChaptersAction::Nothing},
        {-0.1, row_two, ChaptersAction::Nothing},
    };
    for (const Case& c : cases) {
        ChaptersState state;
        EXPECT_EQ(step(state, 39, click(row_two), 0.5).first, ChaptersAction::Nothing);
        EXPECT_EQ(state.selected, 2u);
        EXPECT_EQ(step(state, 39, click(c.second_at), 0.5 + c.second_time).first, c.action) << c.second_time;
    }
}

TEST(ChaptersMenu, HitAreasAndTheDifficultyLine) {
    ChaptersState state;
    // A click below the last entry of a short list does nothing.
    EXPECT_EQ(step(state, 3, click({100.0f, 98.0f + 27.0f * 5.0f})).first, ChaptersAction::Nothing);
    EXPECT_EQ(step(state, 3, click({62.0f, 429.0f})).first, ChaptersAction::Begin);
    EXPECT_EQ(step(state, 3, click({577.0f, 456.0f})).first, ChaptersAction::Back);
    EXPECT_EQ(step(state, 3, click({578.0f, 456.0f})).first, ChaptersAction::Nothing);
    Difficulty difficulty = Difficulty::Nightmare;
    EXPECT_EQ(step(state, 3, click({36.0f, 62.0f}), 0.0, &difficulty).first, ChaptersAction::Difficulty);
    EXPECT_EQ(difficulty, Difficulty::Easy);
    step(state, 3, {platform::KeyDown{'D'}}, 0.0, &difficulty);
    EXPECT_EQ(difficulty, Difficulty::Normal);
    // The pointer maps through the centred virtual screen (here 1280 x 720: scale 1.5, origin 160, 0).
    Frame wide(click({160.0f + 1.5f * 62.0f, 1.5f * 430.0f}), 0.0, {1280.0f, 720.0f});
    EXPECT_EQ(update_chapters_menu(state, wide.input, 3, difficulty).first, ChaptersAction::Begin);
    // No entries or no focus: nothing at all.
    Frame unfocused(click({62.0f, 429.0f}));
    unfocused.input.focused = false;
    EXPECT_EQ(update_chapters_menu(state, unfocused.input, 3, difficulty).first, ChaptersAction::Nothing);
    EXPECT_EQ(step(state, 0, click({62.0f, 429.0f})).first, ChaptersAction::Nothing);
}

TEST(LevelList, CampaignVisitsFirstThenTheOtherMaps) {
    std::vector<std::string> maps{"zzz_test", "fortress1", "gvillage", "wforest"};
    const std::vector<LevelListEntry> list = build_level_list(maps);
    const std::vector<LevelListEntry> expected{
        {"Dementia - opening village", 2, std::nullopt},
        {"Fortress of Doors", 1, std::nullopt},
        {"Fortress of Doors - return", 1, "fortress1_start2"},
        {"Caterpillar's Plot", 3, std::nullopt},
        {"Caterpillar's Plot - return", 3, "wforest_start2"},
        {"zzz_test", 0, std::nullopt},
    };
    EXPECT_EQ(list, expected);
    std::vector<std::string> all;
    for (const CampaignRow& row : CAMPAIGN_ROWS)
        if (std::find(all.begin(), all.end(), row.map) == all.end()) all.emplace_back(row.map);
    EXPECT_EQ(build_level_list(all).size(), CAMPAIGN_ROWS.size());
    EXPECT_TRUE(build_level_list({}).empty());
}

}  // namespace
}  // namespace orr
