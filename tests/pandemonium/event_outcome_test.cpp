#include "pandemonium/event_outcome.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orr::pandemonium {
namespace {

using interaction::EventOutcome;

const std::set<std::string, std::less<>> CONVERSATIONS = {"Elder_Gnome1_Intro", "Pand_Guard_Talk"};

// A state in the middle of things, so that resets and untouched fields show.
PandemoniumState midway() {
    PandemoniumState s;
    s.scene = Scene::None;
    s.scene_step = 7;
    s.scene_clock = 3.5f;
    s.camera_blend = 0.75f;
    s.minecart_clock = 2.0f;
    s.ship_clock = 9.0f;
    return s;
}

EventOutcome notice(std::string text) {
    EventOutcome o;
    o.message = std::move(text);
    return o;
}

struct Row {
    std::string event;
    std::function<void(PandemoniumState&)> before;
    std::function<void(PandemoniumState&)> after;  // applied to the state before, gives the expected state
    std::optional<EventOutcome> outcome;
};

TEST(PandemoniumEventOutcome, TableRows) {
    const auto nothing = [](PandemoniumState&) {};
    EventOutcome ship = notice("Airship / departing for the fortress");
    ship.dialogues = {"Pand_End_Ship"};
    EventOutcome minecart = notice("Minecart / hold on");
    minecart.sound = "sound/world/machine/mine_lift2.wav";
    EventOutcome warn;
    warn.dialogues = {"Elder_Gnome1_Warn_Thread"};
    EventOutcome talk;
    talk.dialogues = {"Pand_Guard_Talk"};

    const std::vector<Row> rows = {
        {"zurod_leave", nothing,
         [](PandemoniumState& s) {
             s.scene = Scene::Leaving;
             s.scene_step = 0;
             s.scene_clock = 0.0f;
             s.camera_blend = 0.0f;
             s.left = true;
         },
         notice("The Gnome is waiting / enter his house")},
        {"zurod_leave", [](PandemoniumState& s) { s.leave_finished = true; },
         [](PandemoniumState& s) { s.left = true; }, notice("The Gnome is waiting / enter his house")},
        {"zurod_leave", [](PandemoniumState& s) { s.left = true; }, nothing,
         notice("The Gnome is waiting / enter his house")},
        {"Pand_End_Ship", nothing,
         [](PandemoniumState& s) {
             s.ship_ended = true;
             s.scene = Scene::AirshipDeparture;
             s.scene_step = 0;
             s.ship_clock = 0.0f;
             s.camera_blend = 0.0f;
         },
         ship},
        {"Minecart_Thread", nothing,
         [](PandemoniumState& s) {
             s.minecart_started = true;
             s.minecart_clock = 0.0f;
             s.scene_clock = 0.0f;
         },
         minecart},
        {"Minecart_Thread", [](PandemoniumState& s) { s.minecart_started = true; }, nothing, EventOutcome{}},
        {"zurod_return_trigger1", nothing, [](PandemoniumState& s) { s.returned = true; },
         notice("Key secured / return to the Gnome's house")},
        {"Elder_Gnome1_Warn_Thread", nothing,
         [](PandemoniumState& s) {
             s.scene = Scene::ElderGnomeWarning;
             s.scene_step = 0;
             s.camera_blend = 0.0f;
         },
         warn},
        {"Elder_Gnome1_Warn_Thread", [](PandemoniumState& s) { s.ride_finished = true; }, nothing, EventOutcome{}},
        {"Airship_CardGuards_Thread", nothing, nothing, EventOutcome{}},
        {"Pand_Guard_Talk", nothing, nothing, talk},
        // Same length as a listed name, other spelling: the registered-name test decides.
        {"zurod_leavE", nothing, nothing, std::nullopt},
        {"Unrelated_Thread", nothing, nothing, std::nullopt},
    };
    for (const Row& row : rows) {
        PandemoniumState state = midway();
        row.before(state);
        PandemoniumState expected = state;
        row.after(expected);
        EXPECT_EQ(pandemonium_event_outcome(state, row.event, CONVERSATIONS), row.outcome) << row.event;
        EXPECT_EQ(state, expected) << row.event;
    }
}

TEST(PandemoniumEventOutcome, MinecartNoticeAndSoundComeOnce) {
    PandemoniumState state;
    EventOutcome merged;
    for (int i = 0; i < 2; ++i) {
        auto o = pandemonium_event_outcome(state, "Minecart_Thread", CONVERSATIONS);
        ASSERT_TRUE(o);
        if (i == 1) {
            EXPECT_EQ(*o, EventOutcome{});
        }
        interaction::append_text_entries(merged, std::move(*o));
    }
    EXPECT_EQ(merged.message, "Minecart / hold on");
    EXPECT_EQ(merged.sound, "sound/world/machine/mine_lift2.wav");
}

}  // namespace
}  // namespace orr::pandemonium
