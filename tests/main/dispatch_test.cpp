// The order in which the dispatch rules decide, once the pack is open.
#include <gtest/gtest.h>

#include <functional>

#include "main/dispatch.hpp"
#include "main/mode_options.hpp"

namespace orr {
namespace {

constexpr CheckCommand LEVEL_CHECK{SyncCheckEntry{nullptr}, "--garden1-check", "A level check"};

struct RouteCase {
    const char* name;
    std::function<void(LaunchOptions&)> set;
    DispatchRoute route;
};

TEST(Dispatch, TheFirstRuleThatAppliesDecides) {
    const RouteCase cases[] = {
        {"no mode: the game session", [](LaunchOptions&) {}, DispatchRoute::View},
        {"list", [](LaunchOptions& o) { o.mode = "list"; }, DispatchRoute::List},
        {"a second-group mode", [](LaunchOptions& o) { o.mode = "render"; }, DispatchRoute::OtherMode},
        {"a first-group mode", [](LaunchOptions& o) { o.mode = "gym"; }, DispatchRoute::EarlyMode},
        {"campaign playtest wins over a level check",
         [](LaunchOptions& o) {
             o.mode = "campaign-playtest";
             o.level_check = &LEVEL_CHECK;
         },
         DispatchRoute::CampaignPlaytest},
        {"a level check wins over a mode",
         [](LaunchOptions& o) {
             o.mode = "ant";
             o.level_check = &LEVEL_CHECK;
         },
         DispatchRoute::LevelCheck},
        {"a level check wins over the audio capture rule",
         [](LaunchOptions& o) {
             o.level_check = &LEVEL_CHECK;
             o.audio_capture = "a.wav";
         },
         DispatchRoute::LevelCheck},
        {"first-group modes come before the audio capture rule",
         [](LaunchOptions& o) {
             o.mode = "gym";
             o.audio_capture = "a.wav";
         },
         DispatchRoute::EarlyMode},
        {"audio capture without frames",
         [](LaunchOptions& o) {
             o.mode = "render";
             o.audio_capture = "a.wav";
         },
         DispatchRoute::AudioCaptureRefused},
        {"audio capture with audio off",
         [](LaunchOptions& o) {
             o.audio_capture = "a.wav";
             o.frames = 3;
             o.no_audio = true;
         },
         DispatchRoute::AudioCaptureRefused},
        {"audio capture before list",
         [](LaunchOptions& o) {
             o.mode = "list";
             o.audio_capture = "a.wav";
         },
         DispatchRoute::AudioCaptureRefused},
        {"audio capture with frames and audio",
         [](LaunchOptions& o) {
             o.audio_capture = "a.wav";
             o.frames = 3;
         },
         DispatchRoute::View},
        {"mode names are case-sensitive", [](LaunchOptions& o) { o.mode = "Gym"; }, DispatchRoute::OtherMode},
    };
    for (const RouteCase& c : cases) {
        LaunchOptions o;
        c.set(o);
        EXPECT_EQ(dispatch_route(o), c.route) << c.name;
    }
}

TEST(Dispatch, EveryFirstGroupNameIsMatchedFirst) {
    for (std::string_view mode : EARLY_MODES) {
        LaunchOptions o;
        o.mode = std::string(mode);
        o.audio_capture = "a.wav";
        EXPECT_EQ(dispatch_route(o), DispatchRoute::EarlyMode) << mode;
    }
}

TEST(Dispatch, ModesWithoutCodeFailClearlyBeforeAnyWindowOpens) {
    LaunchOptions o;
    o.mode = "render";
    o.capture = "x.png";
    auto r = run_chosen_mode(o);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().full(), "--capture requires --frames");
    EXPECT_EQ(mode_not_built("render").full(), "Mode render is not built yet");
}

}  // namespace
}  // namespace orr
