#include "interaction/speech.hpp"

#include <gtest/gtest.h>

#include <string>

#include "test_controller.hpp"
#include "world_maps.hpp"

namespace orr::interaction {
namespace {

const SpeechSource& row_of(std::string_view speaker) {
    for (const SpeechSource& row : SPEECH_SOURCES) {
        if (row.speaker == speaker) return row;
    }
    ADD_FAILURE() << speaker;
    return SPEECH_SOURCES[0];
}

// Two thread volumes of the third torch gnome's scene: a spent once volume first.
World village(std::string map = "gvillage") {
    World world = build({{{"classname", "worldspawn"}},
                         {{"classname", "trigger_once"}, {"model", "*1"}, {"thread", "Torchgnome3_Dialog_part2"}},
                         {{"classname", "trigger_multiple"}, {"model", "*2"}, {"thread", "Torchgnome3_Dialog_part2"}}});
    world.map = std::move(map);
    world.triggers[0].fired = true;
    return world;
}

class Busy : public test::TestController<Busy> {
public:
    bool is_busy() const override { return true; }
};

TEST(SpeechRepeat, ResolvesTheSceneTriggerThatCanFireAgain) {
    World world = village();
    const SpeechSource& gnome = row_of("torchgnome3");
    const SpeechStory idle;
    EXPECT_EQ(resolve_authored_speech(world, gnome, idle), (SpeechResolution{SpeechKind::Trigger, 2}));
    EXPECT_FALSE(resolve_authored_speech(world, row_of("torchgnome4"), idle));  // no volume of its thread
    SpeechStory talking;
    talking.idle = false;
    EXPECT_FALSE(resolve_authored_speech(world, gnome, talking));
    SpeechStory scripted;
    scripted.has_dialogue = [](std::string_view name) { return name == "Torchgnome3_Dialog_part2"; };
    EXPECT_FALSE(resolve_authored_speech(world, gnome, scripted));  // a dialogue needs the village's set
    World elsewhere = village("potears1");
    EXPECT_FALSE(resolve_authored_speech(elsewhere, gnome, idle));
    ControllerEntry busy;
    busy.controller = std::make_unique<Busy>();
    world.controllers.push_back(std::move(busy));
    EXPECT_FALSE(resolve_authored_speech(world, gnome, idle));
}

TEST(SpeechRepeat, TheVillageTriggerFiresAgainAndIsReported) {
    World world = village();
    const SpeechTarget target{{SpeechKind::Trigger, 2}, &row_of("torchgnome3")};
    const std::uint64_t touched = world.touched;
    ::testing::internal::CaptureStdout();
    const auto outcome = repeat_authored_speech(world, target, SpeechStory{});
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(world.touched, touched + 1);
    EXPECT_EQ(out, "\rConversation gvillage torchgnome3: authored trigger\n");
    // A target that no longer resolves the same way is not repeated.
    const SpeechTarget stale{{SpeechKind::Trigger, 1}, &row_of("torchgnome3")};
    EXPECT_FALSE(repeat_authored_speech(world, stale, SpeechStory{}));
}

TEST(SpeechRepeat, NoSpeakerStandsWithoutItsHubArea) {
    World world = village();
    CollisionWorld collision;
    EXPECT_FALSE(find_speech_target(world, collision, Vec3(0.0f), Vec3(1.0f, 0.0f, 0.0f), SpeechStory{}));
    World pool = build({{{"classname", "trigger_multiple"}, {"model", "*1"}, {"thread", "Tears1_Turtle_Cinema1"}}});
    pool.map = "potears1";
    const SpeechTarget turtle{{SpeechKind::Trigger, 0}, &row_of("turtle_talk")};
    EXPECT_TRUE(resolve_authored_speech(pool, *turtle.row, SpeechStory{}));
    EXPECT_FALSE(repeat_authored_speech(pool, turtle, SpeechStory{}));
}

}  // namespace
}  // namespace orr::interaction
