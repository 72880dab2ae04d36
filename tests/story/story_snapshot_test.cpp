#include "story/story_snapshot.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace orr::story {
namespace {

Dialogue dialogue(std::string name, std::size_t lines, float duration = 2.0f) {
    Dialogue d{std::move(name), {}, false};
    for (std::size_t i = 0; i < lines; ++i) {
        DialogueLine line;
        line.voice = "sound/character/zurod/" + d.name + std::to_string(i) + ".wav";
        line.duration = duration;
        d.lines.push_back(std::move(line));
    }
    return d;
}

StoryRuntime village() {
    StoryRuntime story;
    story.map = "gvillage";
    for (Dialogue d : {dialogue("entry", 3), dialogue("Torchgnome2_Dialog", 5), dialogue("other", 2)})
        story.conversations.emplace(d.name, std::move(d));
    return story;
}

CheshireHintCatalogue hints() {
    DialogueLine hint;
    hint.voice = "sound/character/cheshire_cat/hint1.wav";
    hint.duration = 3.0f;
    return {{hint}};
}

TEST(StorySnapshot, TakenAndRestoredGivesTheSameStoryExceptStarted) {
    StoryRuntime story = village();
    queue_dialogue(story, "entry", false);
    queue_dialogue(story, "other", false);
    advance_dialogue(story, 0.1f, false);
    advance_dialogue(story, 0.1f, true);  // "entry" at line 1
    advance_dialogue(story, 0.3f, false);
    story.queue.push_back(Dialogue{std::string(CHESHIRE_HINT), hints().lines, false});
    story.exit = StoryExit{"pandemonium", "pand_start"};
    story.completed = 4;
    story.finished = {"a", "b"};

    const StorySnapshot saved = snapshot_story_state(story);
    ASSERT_TRUE(saved.current);
    EXPECT_EQ(std::get<1>(*saved.current), 1u);
    EXPECT_EQ(std::get<2>(*saved.current), 0.25f);
    ASSERT_EQ(saved.queue.size(), 2u);
    EXPECT_EQ(saved.queue[1].hint, "sound/character/cheshire_cat/hint1.wav");
    EXPECT_FALSE(saved.queue[0].hint);

    StoryRuntime restored = village();
    restored.conversations.emplace("a", dialogue("a", 1));
    restored.conversations.emplace("b", dialogue("b", 1));
    ASSERT_TRUE(load_saved_story_state(restored, saved, hints()));
    EXPECT_EQ(snapshot_story_state(restored), saved);
    EXPECT_FALSE(restored.started);
    EXPECT_EQ(restored.current->lines, story.current->lines);
    EXPECT_EQ(restored.queue, story.queue);
}

TEST(StorySnapshot, RestoreRefusalsLeaveTheRuntimeAlone) {
    const StoryRuntime base = village();
    auto with = [](auto change) {
        StorySnapshot s;
        s.seen = {"entry", "Torchgnome2_Dialog"};
        change(s);
        return s;
    };
    const float latest = 0.35f + 2.0f + 0.25f;
    struct Case {
        std::string name;
        StorySnapshot saved;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"unknown seen", with([](StorySnapshot& s) { s.seen.insert("gone"); }), "Unknown saved dialogue event"},
        {"unknown finished", with([](StorySnapshot& s) { s.finished = {"gone"}; }), "Unknown saved dialogue event"},
        {"hint without voice", with([](StorySnapshot& s) { s.queue = {{false, "cheshire_hint", {}}}; }), "Missing saved hint"},
        {"unknown hint", with([](StorySnapshot& s) { s.queue = {{false, "cheshire_hint", "sound/x.wav"}}; }),
         "Unknown saved hint"},
        {"repeat not replayable", with([](StorySnapshot& s) { s.queue = {{true, "entry", {}}}; }),
         "Invalid repeated conversation"},
        {"repeat not seen", with([](StorySnapshot& s) {
             s.seen = {"entry"};
             s.queue = {{true, "Torchgnome2_Dialog", {}}};
         }),
         "Invalid repeated conversation"},
        {"unknown queued", with([](StorySnapshot& s) { s.queue = {{false, "gone", {}}}; }), "Unknown saved dialogue"},
        {"line past the end", with([](StorySnapshot& s) { s.current = SavedCurrent{{false, "entry", {}}, 3, 0.0f}; }),
         "Invalid saved dialogue position"},
        {"late", with([&](StorySnapshot& s) {
             s.current = SavedCurrent{{false, "entry", {}}, 0, std::nextafter(latest, 10.0f)};
         }),
         "Invalid saved dialogue position"},
        {"NaN", with([](StorySnapshot& s) { s.current = SavedCurrent{{false, "entry", {}}, 0, std::nanf("")}; }),
         "Invalid saved dialogue position"},
        {"empty entrance", with([](StorySnapshot& s) { s.exit = SavedExit{"gvillage", ""}; }), "Invalid saved story exit"},
        {"two dollars", with([](StorySnapshot& s) { s.exit = SavedExit{"gvillage", "a$b"}; }), "Invalid saved story exit"},
        {"space in map", with([](StorySnapshot& s) { s.exit = SavedExit{"g village", std::nullopt}; }),
         "Invalid saved story exit"},
    };
    for (const Case& c : cases) {
        StoryRuntime story = village();
        queue_dialogue(story, "other", false);
        const StorySnapshot before = snapshot_story_state(story);
        const Result<void> restored = load_saved_story_state(story, c.saved, hints());
        ASSERT_FALSE(restored) << c.name;
        EXPECT_EQ(restored.error().message(), c.message) << c.name;
        EXPECT_EQ(snapshot_story_state(story), before) << c.name;
    }
}

TEST(StorySnapshot, EdgeValuesThatAreAccepted) {
    const float latest = 0.35f + 2.0f + 0.25f;
    StorySnapshot saved;
    saved.seen = {"Torchgnome2_Dialog"};
    for (int i = 0; i < 9; ++i) saved.queue.push_back({false, "other", {}});  // more than a new request may queue
    saved.queue.push_back({true, "Torchgnome2_Dialog", {}});
    saved.current = SavedCurrent{{false, "entry", {}}, 2, latest};
    for (const SavedExit& exit : {SavedExit{"pandemonium", std::nullopt}, SavedExit{"fortress1", "fortress1_start2"}}) {
        saved.exit = exit;
        StoryRuntime story = village();
        ASSERT_TRUE(load_saved_story_state(story, saved, hints()));
        EXPECT_EQ(story.queue.size(), 10u);
        EXPECT_EQ(story.queue.back().lines.size(), 4u);  // the replay leaves out the fifth line
        EXPECT_EQ(story.elapsed, latest);
        EXPECT_EQ(story.exit->entrance, std::get<1>(exit));
    }
}

TEST(StoryObjective, ByMapAndTheMushroomConversation) {
    StoryRuntime story;
    story.map = "gvillage";
    EXPECT_EQ(story_objective_text(story), "Explore the village; approach its gnomes and press E to talk.");
    story.map = "skool2";
    EXPECT_EQ(story_objective_text(story), "Explore the east gymnasium. E uses its lever; the Elder Gnome waits above.");
    story.conversations.emplace("Old_Gnome_Mushroom", dialogue("Old_Gnome_Mushroom", 1));
    queue_dialogue(story, "Old_Gnome_Mushroom", false);  // queued, not heard yet
    EXPECT_EQ(story_objective_text(story), "Gather the ingredients and help the Elder Gnome prepare the potion.");
    story.map = "keep";
    EXPECT_FALSE(story_objective_text(story));
}

}  // namespace
}  // namespace orr::story
