#include "story/story_runtime.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "audio/sound_manager.hpp"

namespace orr::story {
namespace {

using enum DialogueSourceKind;

Dialogue dialogue(std::string name, std::vector<float> durations, std::string speaker = "zurod") {
    Dialogue d{std::move(name), {}, false};
    for (std::size_t i = 0; i < durations.size(); ++i) {
        DialogueLine line;
        line.speaker = speaker;
        line.voice = "sound/character/zurod/" + d.name + std::to_string(i) + ".wav";
        line.subtitle = "Line " + std::to_string(i);
        line.duration = durations[i];
        d.lines.push_back(std::move(line));
    }
    return d;
}

StoryRuntime runtime(std::vector<Dialogue> conversations, std::string map = "testmap") {
    StoryRuntime story;
    story.map = std::move(map);
    for (Dialogue& d : conversations) story.conversations.emplace(d.name, std::move(d));
    return story;
}

// Runs advance_dialogue, capturing what it prints.
struct Step {
    bool began;
    std::string out;
};
Step advance(StoryRuntime& story, float dt, bool skip = false) {
    testing::internal::CaptureStdout();
    const bool began = advance_dialogue(story, dt, skip);
    return {began, testing::internal::GetCapturedStdout()};
}

TEST(DialogueQueue, HoldsEightAndPlaysAStoryConversationOnce) {
    std::vector<Dialogue> all;
    for (int i = 0; i < 9; ++i) all.push_back(dialogue("c" + std::to_string(i), {1.0f}));
    StoryRuntime story = runtime(all);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(queue_dialogue(story, "c" + std::to_string(i), false));
    EXPECT_FALSE(queue_dialogue(story, "c8", false));
    EXPECT_FALSE(has_seen_dialogue(story, "c8"));
    EXPECT_TRUE(queue_dialogue(story, "c0", false));  // seen: accepted, nothing added
    EXPECT_EQ(story.queue.size(), 8u);
    EXPECT_FALSE(queue_dialogue(story, "unknown", false));
    EXPECT_TRUE(is_dialogue_pending(story, "c3"));
    std::set<std::string, std::less<>> seen;
    const std::array<std::string_view, 3> candidates{"c1", "c8", "x"};
    collect_seen_names(story, candidates, seen);
    EXPECT_EQ(seen, (std::set<std::string, std::less<>>{"c1"}));
}

TEST(DialogueAdvance, LinesTimeThePauseAndTheQueue) {
    StoryRuntime story = runtime({dialogue("talk", {2.0f, 1.0f})});
    ASSERT_TRUE(request_dialogue(story, "talk", {}, {}));
    for (const float dt : {0.0f, -1.0f, std::nanf("")}) {
        EXPECT_FALSE(advance(story, dt).began);
        EXPECT_FALSE(story.current);
    }
    EXPECT_TRUE(advance(story, 0.25f).began);  // taken from the queue: line 0 at 0 s
    EXPECT_EQ(story.line, 0u);
    EXPECT_EQ(story.elapsed, 0.0f);
    for (int call = 1; call <= 9; ++call) EXPECT_FALSE(advance(story, 0.25f).began) << call;
    EXPECT_TRUE(advance(story, 0.25f).began);  // the tenth: 2.35 reached
    EXPECT_EQ(story.line, 1u);
    EXPECT_FALSE(advance(story, 1.0f).began);
    EXPECT_EQ(story.elapsed, 0.25f);  // a long frame moves a quarter second
    const Step skipped = advance(story, 0.01f, true);
    EXPECT_FALSE(skipped.began);
    EXPECT_EQ(skipped.out, "Story completed: talk\n");
    EXPECT_FALSE(story.current);
    EXPECT_EQ(story.finished, std::vector<std::string>{"talk"});
    EXPECT_EQ(story.completed, 1u);
    EXPECT_TRUE(request_dialogue(story, "talk", {}, {}));  // after completion: accepted, not queued
    EXPECT_TRUE(story_is_idle(story));
}

TEST(DialogueAdvance, SkipEndsAStartedLineOnlyAndTheLimitHoldsTheLine) {
    StoryRuntime story = runtime({dialogue("talk", {2.0f, 2.0f, 2.0f})});
    queue_dialogue(story, "talk", false);
    EXPECT_TRUE(advance(story, 0.1f, true).began);  // the start frame is not skipped
    EXPECT_EQ(story.line, 0u);
    EXPECT_TRUE(advance(story, 0.1f, true).began);  // the next line begins in the skipping call
    EXPECT_EQ(story.line, 1u);
    story.advance_limit = 1;
    EXPECT_FALSE(advance(story, 0.1f, true).began);
    EXPECT_EQ(story.line, 1u);
    EXPECT_FLOAT_EQ(story.elapsed, 2.35f);
    EXPECT_FALSE(advance(story, 0.1f).began);  // still waiting
    story.advance_limit.reset();
    EXPECT_TRUE(advance(story, 0.1f).began);
    EXPECT_EQ(story.line, 2u);
}

TEST(DialogueAdvance, ConversationsNotCountedAsStory) {
    StoryRuntime story = runtime({dialogue(std::string(CHESHIRE_HINT), {1.0f}), dialogue("Torchgnome1_Dialog", {1.0f})},
                                 "gvillage");
    queue_dialogue(story, CHESHIRE_HINT, false);
    advance(story, 0.1f);
    EXPECT_EQ(advance(story, 0.1f, true).out, "Story completed: cheshire_hint\n");
    EXPECT_FALSE(replay_seen_dialogue(story, "Torchgnome1_Dialog"));  // not seen yet
    queue_dialogue(story, "Torchgnome1_Dialog", false);
    advance(story, 0.1f);
    advance(story, 0.1f, true);
    EXPECT_TRUE(replay_seen_dialogue(story, "Torchgnome1_Dialog"));
    EXPECT_FALSE(replay_seen_dialogue(story, "Torchgnome1_Dialog"));  // something is queued now
    advance(story, 0.1f);
    EXPECT_TRUE(story.current->repeat);
    advance(story, 0.1f, true);
    EXPECT_EQ(story.finished, std::vector<std::string>{"Torchgnome1_Dialog"});
    EXPECT_EQ(story.completed, 1u);
}

TEST(DialogueReplay, OnlyTheVillageTorchKeepersAndTheSecondIsTrimmed) {
    StoryRuntime village = runtime({dialogue("Torchgnome2_Dialog", {1, 1, 1, 1, 1})}, "gvillage");
    StoryRuntime elsewhere = runtime({dialogue("Torchgnome2_Dialog", {1, 1, 1, 1, 1})}, "gvillage2");
    for (StoryRuntime* story : {&village, &elsewhere}) {
        queue_dialogue(*story, "Torchgnome2_Dialog", false);
        story->queue.clear();
    }
    EXPECT_TRUE(replay_seen_dialogue(village, "Torchgnome2_Dialog"));
    ASSERT_EQ(village.queue.size(), 1u);
    EXPECT_EQ(village.queue.front().lines.size(), 4u);
    EXPECT_FALSE(replay_seen_dialogue(elsewhere, "Torchgnome2_Dialog"));
    EXPECT_TRUE(is_replayable_dialogue("gvillage", "Torchgnome3_Dialog_part2"));
    EXPECT_FALSE(is_replayable_dialogue("gvillage", "Torchgnome3_Dialog"));
}

TEST(DialogueEnd, CountsQueuedStoryConversationsWithoutPrinting) {
    StoryRuntime story = runtime({dialogue("a", {1.0f}), dialogue("b", {1.0f}), dialogue(std::string(CHESHIRE_HINT), {1.0f})});
    queue_dialogue(story, "a", false);
    queue_dialogue(story, "b", false);
    queue_dialogue(story, CHESHIRE_HINT, false);
    advance(story, 0.1f);  // "a" current
    testing::internal::CaptureStdout();
    EXPECT_TRUE(end_dialogue(story, "b"));
    EXPECT_TRUE(end_dialogue(story, "a"));
    EXPECT_TRUE(end_dialogue(story, CHESHIRE_HINT));
    EXPECT_FALSE(end_dialogue(story, "a"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(story.finished, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(story.completed, 2u);
    EXPECT_TRUE(story_is_idle(story));
}

TEST(DialogueInterrupt, TheCurrentConversationRestartsFromItsFirstLine) {
    StoryRuntime story = runtime({dialogue("long", {1, 1, 1, 1, 1}), dialogue(std::string(CHESHIRE_HINT), {1.0f})});
    audio::SoundManager sound = audio::start_audio_output(true, std::nullopt);
    story.exit = StoryExit{"gvillage", std::nullopt};
    queue_dialogue(story, "long", false);
    queue_dialogue(story, CHESHIRE_HINT, false);
    advance(story, 0.1f);
    for (int i = 0; i < 3; ++i) advance(story, 0.1f, true);
    EXPECT_EQ(story.line, 3u);
    interrupt_dialogue(story, sound);
    EXPECT_FALSE(story.current);
    EXPECT_FALSE(story.exit);
    ASSERT_EQ(story.queue.size(), 1u);  // the hint is gone
    EXPECT_EQ(story.queue.front().name, "long");
    EXPECT_TRUE(advance(story, 0.1f).began);
    EXPECT_EQ(story.line, 0u);
    EXPECT_EQ(story.current->name, "long");
}

TEST(DialogueStart, ResumesWithinTheLinesTimeOnly) {
    // Line 1 of "book_cinematic" lasts 2 s with a pause of 1: up to 3.25 s in.
    const Dialogue book = dialogue("book_cinematic", {1.0f, 2.0f});
    struct Case {
        std::uint32_t line;
        float elapsed;
        bool started;
    };
    for (const Case& c : {Case{1, 3.25f, true}, Case{1, 3.26f, false}, Case{1, -0.01f, false}, Case{1, INFINITY, false},
                          Case{2, 0.0f, false}, Case{0, 0.0f, true}}) {
        StoryRuntime story = runtime({book});
        story.finished = {"book_cinematic", "other", "book_cinematic"};
        EXPECT_EQ(start_dialogue(story, "book_cinematic", c.line, c.elapsed), c.started) << c.line << " " << c.elapsed;
        if (!c.started) continue;
        EXPECT_EQ(story.finished, std::vector<std::string>{"other"});
        EXPECT_TRUE(has_seen_dialogue(story, "book_cinematic"));
        EXPECT_EQ(story.line, c.line);
        EXPECT_EQ(story.elapsed, c.elapsed);
        EXPECT_FALSE(story.started);
        EXPECT_TRUE(advance(story, 0.1f).began);  // the voice begins in the next step
    }
    StoryRuntime busy = runtime({book, dialogue("other", {1.0f})});
    queue_dialogue(busy, "other", false);
    EXPECT_FALSE(start_dialogue(busy, "book_cinematic", 0, 0.0f));  // another conversation waits
    advance(busy, 0.1f);
    EXPECT_TRUE(start_dialogue(busy, "other", 0, 0.0f));  // already current: nothing changes
    EXPECT_FALSE(start_dialogue(busy, "book_cinematic", 0, 0.0f));
}

TEST(DialogueGates, GatedConversationsWaitForTheirGate) {
    static constexpr std::uint32_t LINES[] = {0};
    const std::array<DialogueSource, 4> sources{{
        {"potears2", "tears2_end_cinematic", "t", "End", 1, Gated, "potears2.bill_dialogue_ready", LINES},
        {"potears2", "mixed", "t", "A", 1, Gated, "gate.a", LINES},
        {"potears2", "mixed", "t", "B", 1, Gated, "gate.b", LINES},
        {"potears2", "plain", "t", "P", 1, Plain, {}, {}},
    }};
    auto fresh = [] {
        return runtime({dialogue("tears2_end_cinematic", std::vector<float>(13, 1.0f)), dialogue("mixed", {1.0f}),
                        dialogue("plain", {1.0f})},
                       "potears2");
    };
    StoryRuntime story = fresh();
    EXPECT_FALSE(request_dialogue(story, "tears2_end_cinematic", sources, {}));
    EXPECT_FALSE(queue_gated_dialogue(story, "tears2_end_cinematic", "potears2.bill_dialogue_ready", false, sources, {}));
    EXPECT_FALSE(queue_gated_dialogue(story, "tears2_end_cinematic", "other.gate", true, sources, {}));
    EXPECT_FALSE(queue_gated_dialogue(story, "mixed", "gate.a", true, sources, {}));  // not every source has it
    EXPECT_FALSE(queue_gated_dialogue(story, "plain", "", true, sources, {}));        // no gated source
    EXPECT_TRUE(story.queue.empty());
    EXPECT_TRUE(queue_gated_dialogue(story, "tears2_end_cinematic", "potears2.bill_dialogue_ready", true, sources, {}));
    ASSERT_EQ(story.queue.size(), 1u);
    EXPECT_EQ(story.queue.front().lines.size(), 13u);
    EXPECT_TRUE(request_dialogue(story, "plain", sources, {}));
}

TEST(DialoguePauses, TheTableAndItsLastValue) {
    struct Case {
        std::string_view name;
        std::size_t line;
        float pause;
    };
    for (const Case& c : {Case{"anything", 0, 0.35f}, Case{"dice_cat", 5, 1.0f}, Case{"book_cinematic", 1, 1.0f},
                          Case{"book_cinematic", 2, 0.0f}, Case{"book_cinematic", 9, 0.0f},
                          Case{"Torchgnome3_Dialog_part2", 5, 0.2f}, Case{"Torchgnome3_Dialog_part2", 6, 0.35f},
                          Case{"Garden4_Caterpillar_Cinema1", 8, 0.3f}, Case{"Garden4_Caterpillar_Cinema1", 30, 0.2f}})
        EXPECT_EQ(line_pause(c.name, c.line), c.pause) << c.name << " " << c.line;
}

TEST(DialogueMouth, OnlyTheCurrentSpeakerMoves) {
    Dialogue talk = dialogue("talk", {2.0f}, "zurod");
    talk.lines[0].mouth = LipTrack{0.15f, {0, 100, 200}};
    StoryRuntime story = runtime({talk});
    const std::array<std::string_view, 1> player{"player"};
    const std::array<std::string_view, 2> others{"elder", "queen"};
    EXPECT_EQ(current_mouth_value(story, player), 0.0f);
    queue_dialogue(story, "talk", false);
    advance(story, 0.075f);
    advance(story, 0.075f);
    EXPECT_FLOAT_EQ(current_mouth_value(story, player), 150.0f / 255.0f);
    EXPECT_EQ(current_mouth_value(story, others), 0.0f);
}

TEST(DialogueVoice, TheVoiceStopsWhenTheLastConversationEnds) {
    StoryRuntime story = runtime({dialogue("talk", {1.0f})});
    audio::SoundManager sound = audio::start_audio_output(true, std::nullopt);
    AssetPack pack;
    queue_dialogue(story, "talk", false);
    testing::internal::CaptureStdout();
    update_dialogue(story, 0.1f, false, pack, sound);
    EXPECT_TRUE(story.current);
    update_dialogue(story, 0.1f, true, pack, sound);
    EXPECT_FALSE(story.current);
    EXPECT_FALSE(sound.dialogue_voice);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Story completed: talk\n");
}

}  // namespace
}  // namespace orr::story
