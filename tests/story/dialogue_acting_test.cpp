#include "story/dialogue_acting.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "collision/collision_world.hpp"

namespace orr::story {
namespace {

StoryRuntime playing(std::vector<std::pair<std::string, std::string>> lines, std::uint32_t current) {
    StoryRuntime story;
    Dialogue d{"talk", {}, false};
    for (const auto& [speaker, voice] : lines) {
        DialogueLine line;
        line.speaker = speaker;
        line.voice = voice;
        d.lines.push_back(line);
    }
    story.current = d;
    story.line = current;
    return story;
}

NpcRecord npc_at(std::string name, Vec3 origin, float facing = 0.0f) {
    NpcRecord npc;
    npc.name = std::move(name);
    npc.origin = origin;
    npc.facing = facing;
    return npc;
}

const CollisionWorld OPEN_WORLD{};

TEST(NpcDialogueActing, AWatcherTurnsItsHeadWithinItsLimits) {
    struct Case {
        const char* what;
        Vec3 player;
        float facing;
        Vec2 head;
    };
    const std::vector<Case> cases = {
        {"ahead", {100, 0, 0}, 0.0f, {0.0f, 0.0f}},
        {"a little left", {100, 50, 0}, 0.0f, {std::atan2(50.0f, 100.0f), 0.0f}},
        {"left beyond the limit", {0, 100, 0}, 0.0f, {0.78f, 0.0f}},
        {"behind, a touch left", {-100, 1, 0}, 0.0f, {0.78f, 0.0f}},
        {"behind, a touch right", {-100, -1, 0}, 0.0f, {-0.78f, 0.0f}},
        {"ahead in its own frame", {0, 100, 0}, 1.5707964f, {0.0f, 0.0f}},
        {"high above", {100, 0, 300}, 0.0f, {0.0f, -0.52f}},
        {"slightly below", {100, 0, -20}, 0.0f, {0.0f, std::atan2(20.0f, 100.0f)}},
        {"at its own look point", {0.05f, 0, 0}, 0.0f, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NpcRoster roster;
        roster.npcs.push_back(npc_at("elder", {0, 0, 0}, c.facing));
        roster.npcs[0].head = Vec2(0.4f, 0.3f);
        StoryRuntime story = playing({{"elder", "v1"}}, 0);
        story.current->lines[0].headwatch = {{"elder", "player"}};
        // A long frame: the smoothing factor is 1 - e^-60, the head reaches its goal.
        update_npc_dialogue_acting(roster, story, 10.0f, OPEN_WORLD, c.player);
        EXPECT_NEAR(roster.npcs[0].head.x, c.head.x, 1e-4f);
        EXPECT_NEAR(roster.npcs[0].head.y, c.head.y, 1e-4f);
    }
}

TEST(NpcDialogueActing, HeadsSmoothTowardOtherNpcsAndRelaxWithoutATarget) {
    NpcRoster roster;
    roster.npcs = {npc_at("mayor", {0, 0, 0}), npc_at("gnome", {0, 500, 0}), npc_at("gnome", {500, 0, 0}),
                   npc_at("baker", {0, 0, 0})};
    roster.npcs[3].head = Vec2(0.5f, 0.0f);
    StoryRuntime story = playing({{"zurod", "v1"}}, 0);
    story.current->lines[0].headwatch = {{"mayor", "gnome"}, {"baker", "nobody"}};
    const float dt = 0.1f;
    const float w = 1.0f - std::exp(-6.0f * dt);
    update_npc_dialogue_acting(roster, story, dt, OPEN_WORLD, {0, 0, 900});
    // The last "gnome" in roster order is the target: straight ahead.
    EXPECT_NEAR(roster.npcs[0].head.x, 0.0f, 1e-6f);
    EXPECT_NEAR(roster.npcs[3].head.x, 0.5f - 0.5f * w, 1e-6f);
    // With no conversation every head relaxes.
    update_npc_dialogue_acting(roster, StoryRuntime{}, dt, OPEN_WORLD, {0, 0, 900});
    EXPECT_NEAR(roster.npcs[3].head.x, (0.5f - 0.5f * w) * (1.0f - w), 1e-6f);
}

TEST(NpcDialogueActing, SpeakersTalkTurnAndMoveTheirMouths) {
    NpcRoster roster;
    roster.npcs = {npc_at("gnome_a", {0, 0, 0}), npc_at("gnome_b", {50, 0, 0}), npc_at("baker", {0, 50, 0})};
    StoryRuntime story = playing({{"gnome_a", "v1"}, {"gnome_b", "v2"}, {"gnome_a", "v3"}}, 0);
    story.current->lines[1].mouth = LipTrack{1.0f, {255, 255}};
    const Vec3 player{0, -300, 0};
    update_npc_dialogue_acting(roster, story, 0.1f, OPEN_WORLD, player);
    EXPECT_TRUE(roster.npcs[0].talking && roster.npcs[1].talking);
    EXPECT_FALSE(roster.npcs[2].talking);
    EXPECT_TRUE(roster.npcs[0].speaking);
    EXPECT_FALSE(roster.npcs[0].quiet);
    EXPECT_FALSE(roster.npcs[1].speaking);
    EXPECT_NEAR(roster.npcs[0].talk_time, 0.1f, 1e-6f);
    // Both speakers turn toward the player, at most 1.8 x dt; the others stay.
    EXPECT_NEAR(roster.npcs[0].facing, -0.18f, 1e-6f);
    EXPECT_NEAR(roster.npcs[1].facing, -0.18f, 1e-6f);
    EXPECT_EQ(roster.npcs[2].facing, 0.0f);

    story.line = 1;
    roster.npcs[1].talk_clock = 3.0f;
    update_npc_dialogue_acting(roster, story, 0.1f, OPEN_WORLD, player);
    EXPECT_FALSE(roster.npcs[0].speaking);
    EXPECT_TRUE(roster.npcs[0].quiet);
    EXPECT_EQ(roster.npcs[0].talk_time, 0.1f);  // reset, then this frame's time
    EXPECT_TRUE(roster.npcs[1].speaking);
    EXPECT_EQ(roster.npcs[1].talk_clock, 0.0f);
    EXPECT_GT(roster.npcs[1].mouth, 0.0f);
    EXPECT_EQ(roster.npcs[0].mouth, 0.0f);

    // No time passes: nothing turns and no talk time grows.
    const NpcRoster before = roster;
    update_npc_dialogue_acting(roster, story, 0.0f, OPEN_WORLD, player);
    for (std::size_t i = 0; i < roster.npcs.size(); ++i) {
        EXPECT_EQ(roster.npcs[i].facing, before.npcs[i].facing);
        EXPECT_EQ(roster.npcs[i].talk_time, before.npcs[i].talk_time);
        EXPECT_EQ(roster.npcs[i].head, before.npcs[i].head);
    }
}

TEST(NpcDialogueActing, TalkableVillagersStayBusyOnlyInTheVillage) {
    struct Case {
        const char* what;
        bool village;
        bool talkable;
        float busy;
    };
    for (const Case& c : {Case{"village, talkable", true, true, 1.0f}, Case{"village, not talkable", true, false, 0.25f},
                          Case{"elsewhere", false, true, 0.25f}}) {
        SCOPED_TRACE(c.what);
        NpcRoster roster;
        roster.gvillage = c.village;
        roster.kinds = {NpcKind{"gnome", c.talkable}};
        roster.npcs = {npc_at("gnome_a", {0, 0, 0})};
        roster.npcs[0].busy = 0.25f;
        update_npc_dialogue_acting(roster, playing({{"gnome_a", "v"}}, 0), 0.1f, OPEN_WORLD, {100, 0, 0});
        EXPECT_EQ(roster.npcs[0].busy, c.busy);
    }
    EXPECT_TRUE(empty_npc_roster("gvillage").gvillage);
    EXPECT_FALSE(empty_npc_roster("gvillage2").gvillage);
}

TEST(TurnNpcToward, SightAndRangeChooseTheWantedYaw) {
    const BoxCorners wall{{40, -100, -100}, {60, 100, 100}};
    const CollisionWorld walled = build_box_world(std::span<const BoxCorners>(&wall, 1));
    struct Case {
        const char* what;
        const CollisionWorld* world;
        Vec3 point;
        bool wide;
        float facing;
    };
    // The NPC faces 0.5 with rest yaw -0.5; dt 1 allows a 1.8 turn.
    const std::vector<Case> cases = {
        {"seen within the narrow range", &OPEN_WORLD, {0, 300, 0}, false, 1.5707964f},
        {"beyond the narrow range", &OPEN_WORLD, {0, 500, 0}, false, -0.5f},
        {"within the wide range", &OPEN_WORLD, {0, 1100, 0}, true, 1.5707964f},
        {"height counts in the range", &OPEN_WORLD, {0, 300, 300}, false, -0.5f},
        {"behind a wall, narrow", &walled, {200, 0, 0}, false, -0.5f},
        {"behind a wall, wide", &walled, {200, 0, 0}, true, 0.5f},
        {"right above it", &OPEN_WORLD, {0.05f, 0.05f, 100}, false, 0.5f},
        {"the short way round", &OPEN_WORLD, {-100, -1, 0}, false, 0.5f + 1.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NpcRecord npc = npc_at("gnome", {0, 0, 0}, 0.5f);
        npc.rest_yaw = -0.5f;
        turn_npc_toward(npc, 1.0f, *c.world, c.point, c.wide);
        EXPECT_NEAR(npc.facing, c.facing, 1e-5f);
    }
    NpcRecord npc = npc_at("gnome", {0, 0, 0}, 0.5f);
    turn_npc_toward(npc, std::nanf(""), OPEN_WORLD, {0, 300, 0}, true);
    EXPECT_EQ(npc.facing, 0.5f);
}

TEST(ZurodTalkClip, AHashOfTheVoicePathPicksTheGesture) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> lines;
        std::uint32_t line;
        std::optional<std::string> clip;
    };
    // "ab": 97 x 31 + 98 = 3105; 3105 mod 4 = 1, mod 3 = 0.
    const std::vector<Case> cases = {
        {{{"zurod", "ab"}}, 0, "talk_02"},
        {{{"player", "ab"}}, 0, "talk_02"},
        {{{"fakeplayer", "ab"}, {"village_gnome", "x"}}, 0, "talk_gnomes_01"},
        {{{"zurod", "ab"}, {"elder", "x"}}, 1, std::nullopt},
        {{{"queen", "ab"}}, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        ActingState acting;
        acting.requested_gesture = "old";
        zurod_talk_clip(acting, playing(c.lines, c.line));
        EXPECT_EQ(acting.requested_gesture, c.clip);
    }
    ActingState idle;
    idle.requested_gesture = "old";
    zurod_talk_clip(idle, StoryRuntime{});
    EXPECT_FALSE(idle.requested_gesture);
}

}  // namespace
}  // namespace orr::story
