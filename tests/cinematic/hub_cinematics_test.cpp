#include "cinematic/hub_cinematics.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "interaction/test_controller.hpp"
#include "interaction/world.hpp"

namespace orr::cinematic {
namespace {

// A controller whose answers a test sets, and which notes what it was asked.
class Scripted : public interaction::test::TestController<Scripted> {
public:
    bool gate = true;
    std::optional<std::string> thread;
    Result<interaction::SkipAnswer> skip = interaction::SkipAnswer{};
    interaction::InteractionOutcome answer;
    int skips_asked = 0;
    std::vector<std::string> seen_names;

    bool story_gate(const story::StoryRuntime&) const override { return gate; }
    void on_story_event(story::StoryRuntime& story) override {
        seen_names.push_back(story.current ? story.current->name : "");
    }
    Result<interaction::SkipAnswer> skip_cinematic(Player&, const BspMap&, story::StoryRuntime&) override {
        ++skips_asked;
        return skip;
    }
    interaction::InteractionOutcome on_cinematic(std::string_view) override { return answer; }
    std::optional<std::string> cinematic_thread() const override { return thread; }
};

interaction::World blank_world() {
    testing::internal::CaptureStdout();  // the world prints its counts
    auto world = interaction::build_world_from_entities(BspMap{});
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(world) << world.error().full();
    return std::move(*world);
}

struct Fixture {
    interaction::World world = blank_world();
    std::vector<Scripted*> controllers;
    Scripted& add() {
        auto made = std::make_unique<Scripted>();
        controllers.push_back(made.get());
        world.controllers.push_back({nullptr, "m", std::nullopt, std::move(made)});
        return *controllers.back();
    }
};

TEST(HubCinematics, TheGateClearsTheLimitAndNeedsEveryController) {
    struct Case {
        std::vector<bool> gates;
        bool allowed;
    };
    for (const Case& c : {Case{{}, true}, Case{{true, true}, true}, Case{{true, false}, false}, Case{{false, true}, false}}) {
        Fixture f;
        for (const bool gate : c.gates) f.add().gate = gate;
        story::StoryRuntime story;
        story.advance_limit = 2;
        EXPECT_EQ(gate_story_by_hub_cinemas(f.world, story), c.allowed);
        EXPECT_FALSE(story.advance_limit);
    }
}

TEST(HubCinematics, EveryControllerSeesTheStory) {
    Fixture f;
    f.add();
    f.add();
    story::StoryRuntime story;
    story.current = story::Dialogue{"entry", {}, false};
    apply_story_event_to_hubs(f.world, story);
    for (const Scripted* c : f.controllers) EXPECT_EQ(c->seen_names, std::vector<std::string>{"entry"});
}

TEST(HubCinematics, TheFirstControllerThatSkipsEndsTheSearch) {
    Fixture f;
    Scripted& first = f.add();
    Scripted& second = f.add();
    Scripted& third = f.add();
    second.skip = interaction::SkipAnswer{true, false};
    CollisionWorld collision;
    Player player;
    BspMap map;
    story::StoryRuntime story;
    auto handled = skip_active_cinematic(f.world, collision, player, map, story);
    ASSERT_TRUE(handled);
    EXPECT_TRUE(*handled);
    EXPECT_EQ(first.skips_asked + second.skips_asked + third.skips_asked, 2);

    second.skip = Error("Scene broke");
    auto failed = skip_active_cinematic(f.world, collision, player, map, story);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message(), "Scene broke");
    EXPECT_EQ(third.skips_asked, 0);

    Fixture none;
    none.add();
    auto unhandled = skip_active_cinematic(none.world, collision, player, map, story);
    ASSERT_TRUE(unhandled);
    EXPECT_FALSE(*unhandled);
}

TEST(HubCinematics, NamesGoToEveryControllerAndTheThreadToTheFirst) {
    Fixture f;
    Scripted& first = f.add();
    Scripted& second = f.add();
    first.answer.dialogues = {"a"};
    first.answer.message = "first";
    second.answer.dialogues = {"b"};
    second.answer.message = "second";
    const interaction::EventOutcome outcome = start_cinematic_by_name(f.world, "book_cinematic");
    EXPECT_EQ(outcome.dialogues, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(outcome.message, "second");

    EXPECT_FALSE(active_cinematic_thread_name(f.world));
    second.thread = "Minecart_Thread";
    EXPECT_EQ(active_cinematic_thread_name(f.world), "Minecart_Thread");
    first.thread = "Pand_End_Ship";
    EXPECT_EQ(active_cinematic_thread_name(f.world), "Pand_End_Ship");
}

}  // namespace
}  // namespace orr::cinematic
