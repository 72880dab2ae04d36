#include "animation_events/animation_events.hpp"

#include <gtest/gtest.h>

#include "materials/test_pack.hpp"

namespace orr {
namespace {

using namespace event_command;

AnimationEvents parse(std::string_view text) {
    auto events = load_tiki_animation_events(text);
    EXPECT_TRUE(events) << events.error().full();
    return events ? std::move(*events) : AnimationEvents{};
}

// One clip "Clip" with the given client and server lines.
std::string clip_text(std::string_view client, std::string_view server) {
    return "TIKI\nsetup { path x }\nanimations\n{\n Clip clip.ska\n {\n  client {\n" + std::string(client) +
           "\n  }\n  server {\n" + std::string(server) + "\n  }\n }\n}\n";
}

TEST(AnimationEvents, ReadsEveryCommand) {
    auto events = parse(R"($define snd sound/zurod
$define snd2 ignored
animations
{
 Idle idle.ska
 {
  client { entry sound $snd$\step.wav 0 0.8
           3 emitteron sparks
           +5 emitteroff sparks }
  server { first surface body +nodraw
           last hideweapon 1
           5 attachmodel models/models/prop.tik.tik tag_weapon 1.5 x x 100
           2 spawngib "0 0 10" a b c d e
           exit removeattachedmodel tag_weapon }
 }
 walk walk.ska
}
)");
    ASSERT_EQ(events.size(), 1u);
    const auto& e = events.at("Idle");
    ASSERT_EQ(e.size(), 8u);
    EXPECT_EQ(e[0], (AnimationEvent{Sound{"sound/zurod/step.wav", 0.8f}, EventFrame::Entry, 0}));
    EXPECT_EQ(e[1], (AnimationEvent{EmitterSwitch{"sparks", true}, EventFrame::Frame, 3}));
    EXPECT_EQ(e[2], (AnimationEvent{EmitterSwitch{"sparks", false}, EventFrame::Frame, 5}));
    EXPECT_EQ(e[3], (AnimationEvent{Surface{"body", true}, EventFrame::Frame, 0}));
    EXPECT_EQ(e[4], (AnimationEvent{HideWeapon{true}, EventFrame::Last, 0}));
    EXPECT_EQ(e[5], (AnimationEvent{AttachModel{"prop", "tag_weapon", true, 60.0f, 1.5f}, EventFrame::Frame, 5}));
    EXPECT_EQ(e[6], (AnimationEvent{SpawnGib{"c", "d", "e", Vec3(0, 0, 10)}, EventFrame::Frame, 2}));
    EXPECT_EQ(e[7], (AnimationEvent{RemoveAttachedModel{"tag_weapon"}, EventFrame::Exit, 0}));
}

TEST(AnimationEvents, CommandsThatGiveNoEvent) {
    struct Case {
        std::string client, server;
        std::size_t count;
    };
    const Case cases[] = {
        {"0 sound noise/a.wav", "", 0},
        {"", "0 sound sound/a.wav", 0},
        {"0 surface body +nodraw", "", 0},
        {"", "0 surface body nodraw", 0},
        {"-5 sound sound/a.wav", "", 0},
        {"4294967296 sound sound/a.wav", "", 0},
        {"4294967295 sound sound/a.wav", "", 1},
        {"+ sound sound/a.wav", "", 0},
        {"", "0 hideweapon 2", 0},
        {"", "0 spawngib \"0 0\" a b c d e", 0},
        {"", "0 attachmodel models/prop.md3 tag", 0},
        {"Entry sound sound/a.wav", "", 0},
    };
    for (const auto& c : cases) {
        auto events = parse(clip_text(c.client, c.server));
        const std::size_t count = events.contains("Clip") ? events.at("Clip").size() : 0;
        EXPECT_EQ(count, c.count) << c.client << c.server;
    }
}

TEST(AnimationEvents, ArgumentsAndDefaults) {
    auto events = parse(clip_text("0 sound sound/a.wav x 2\n1 sound sound/b.wav x -1 2 sound sound/c.wav",
                                  "0 attachmodel models/x.tik tag\n1 attachmodel x.tik t 0.001 a b 0"));
    const auto& e = events.at("Clip");
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(std::get<Sound>(e[0].command).volume, 1.0f);
    EXPECT_EQ(std::get<Sound>(e[1].command).volume, 0.0f);
    EXPECT_EQ(e[2].frame, 2u);  // the next frame specifier ended the arguments
    EXPECT_EQ(std::get<AttachModel>(e[3].command), (AttachModel{"x", "tag", false, 0.0f, 1.0f}));
    EXPECT_EQ(std::get<AttachModel>(e[4].command), (AttachModel{"x", "t", false, 0.0f, 0.01f}));
}

TEST(AnimationEvents, TokenizerErrorIsTheOnlyFailure) {
    EXPECT_FALSE(load_tiki_animation_events("animations { \"open"));
    EXPECT_TRUE(load_tiki_animation_events("} } { animations"));
    test::TestPack pack({{"models/a.tik", test::bytes_of(clip_text("0 sound sound/a.wav", ""))}});
    auto read = read_animation_event_file(pack.pack(), "models/a.tik");
    ASSERT_TRUE(read) << read.error().full();
    EXPECT_EQ(read->at("Clip").size(), 1u);
    EXPECT_FALSE(read_animation_script(pack.pack(), "models/none.tik"));
}

TEST(AnimationEvents, ExpandsDefinesInNameOrder) {
    const std::map<std::string, std::string, std::less<>> defines = {{"a", "$b$"}, {"b", "x"}};
    EXPECT_EQ(expand_tiki_defines("sound\\$a$\\$b$", defines), "sound/x/x");
}

AnimationEvents timed_clip() {
    return parse(clip_text("entry sound sound/entry.wav\n0 sound sound/zero.wav\n5 sound sound/five.wav\n"
                           "last sound sound/last.wav\nexit sound sound/exit.wav\n20 sound sound/late.wav",
                           ""));
}

std::vector<std::string> names(const std::vector<const AnimationEvent*>& list) {
    std::vector<std::string> out;
    for (auto* e : list) out.push_back(std::get<Sound>(e->command).name.substr(6));
    return out;
}

TEST(AnimationEvents, CollectsWindows) {
    const AnimationEvents events = timed_clip();
    struct Case {
        EventWindow window;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        // Clip of 1 s, 0.1 s frames: frame 5 at 0.5, last at 0.9, exit at 1.
        {{0.0f, 1.0f, 1.0f, 0.1f, false, true}, {"entry.wav", "zero.wav", "five.wav", "last.wav", "exit.wav"}},
        {{0.0f, 1.0f, 1.0f, 0.1f, false, false}, {"five.wav", "last.wav", "exit.wav"}},
        {{0.5f, 0.6f, 1.0f, 0.1f, false, false}, {}},
        {{0.9f, 1.1f, 1.0f, 0.1f, true, false}, {"zero.wav"}},
        {{0.4f, 2.6f, 1.0f, 0.1f, true, false}, {"five.wav", "last.wav", "zero.wav", "five.wav", "last.wav",
                                                  "zero.wav", "five.wav"}},
        {{0.5f, 0.5f, 1.0f, 0.1f, false, true}, {}},
        {{-0.1f, 1.0f, 1.0f, 0.1f, false, true}, {}},
        {{0.0f, NAN, 1.0f, 0.1f, false, true}, {}},
        {{0.0f, 1.0f, 0.0f, 0.1f, false, true}, {}},
        {{0.0f, 1.0f, 1.0f, 0.0f, false, true}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(collect_animation_events(events, "Clip", c.window)), c.want)
            << c.window.from << ".." << c.window.to;
    EXPECT_TRUE(collect_animation_events(events, "clip", {0.0f, 1.0f, 1.0f, 0.1f, false, true}).empty());
}

TEST(AnimationEvents, LoopingWindowIsBoundedToThirtyThreePasses) {
    const AnimationEvents events = parse(clip_text("5 sound sound/a.wav", ""));
    auto list = collect_animation_events(events, "Clip", {0.1f, 1e9f, 1.0f, 0.1f, true, false});
    EXPECT_EQ(list.size(), 33u);
}

TEST(AnimationEvents, StateReplaysPasses) {
    auto events = parse(clip_text("entry emitteron fire\n2 emitteroff fire",
                                  "entry surface body +nodraw\n1 attachmodel models/a.tik tag_a 2 x x 2\n"
                                  "1 hideweapon 1\n3 removeattachedmodel models/b.tik\n"
                                  "2 attachmodel b.tik tag_b"));
    // 4 s clip, 1 s frames, not looping: tag_a attached at 1 s with 2 s to live.
    auto at = [&](float t) { return run_model_animation_events(events, "Clip", t, 4.0f, 1.0f, false); };
    EXPECT_TRUE(at(2.9f).attachments.contains("tag_a"));
    EXPECT_FALSE(at(3.0f).attachments.contains("tag_a"));
    const AnimationState mid = at(2.5f);
    EXPECT_EQ(mid.attachments.at("tag_a"), (Attachment{"a", 2.0f, 1.5f}));
    EXPECT_EQ(mid.attachments.at("tag_b").age, 0.5f);
    EXPECT_TRUE(mid.hide_weapon);
    EXPECT_EQ(mid.emitters.at("fire"), false);
    EXPECT_EQ(mid.surfaces, (std::vector<std::pair<std::string, bool>>{{"body", true}}));
    const AnimationState late = at(3.5f);
    EXPECT_FALSE(late.attachments.contains("tag_b"));
    EXPECT_TRUE(late.removed.contains("models/b.tik"));
    EXPECT_TRUE(at(-1.0f).surfaces.size() == 1);
    EXPECT_TRUE(at(NAN).surfaces.empty());

    // Looping at 2.5 s of a 1 s clip: the entry surface event counts once.
    auto loop = run_model_animation_events(events, "Clip", 2.5f, 1.0f, 0.25f, true);
    EXPECT_EQ(loop.surfaces.size(), 1u);
    EXPECT_EQ(loop.attachments.at("tag_a").age, 0.25f);
}

}  // namespace
}  // namespace orr
