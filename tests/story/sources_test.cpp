#include "story/sources.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace orr::story {
namespace {

using enum DialogueSourceKind;

DialogueSource source(std::string_view function, std::uint32_t calls, DialogueSourceKind kind = Unchecked) {
    return {"testmap", "talk", "test", function, calls, kind, {}, {}};
}

std::vector<std::string> voices_of(const std::vector<SourceCall>& calls) {
    std::vector<std::string> voices;
    for (const SourceCall& c : calls) voices.push_back(c.call.voice);
    return voices;
}

std::string voice(int n) { return "sound/character/test/line" + std::to_string(n) + ".wav"; }

// A function of `n` playdialog calls by alternating speakers.
std::string function_of_calls(std::string_view name, int n, std::string_view extra = "") {
    std::string text = "void " + std::string(name) + "()\n{\n" + std::string(extra);
    for (int i = 0; i < n; ++i) {
        text += (i % 2 == 0 ? "  $zurod" : "  $gnome") + std::string(".playdialog(\"") + voice(i) + "\");\n";
    }
    return text + "}\n";
}

TEST(SelectSourceCalls, HeadWatchesAtTopDepthApplyToLaterCalls) {
    const std::string script = R"(
        void other() { $zurod.playdialog("sound/character/zurod/elsewhere.wav"); }
        void Test_Dialog()
        {
            $gnome.headwatch($zurod);
            $zurod.playdialog("sound/character/zurod/test1.wav");
            {
                $gnome.headwatch($cat);
                $gnome.playdialog("sound/character/gnome/torch/test2.wav");
            }
            $gnome.headwatch($$rabbit);
            $zurod.headwatch($gnome);
            $zurod.playdialog("sound/character/zurod/test3.wav");
        }
    )";
    const auto calls = select_source_calls(script, source("Test_Dialog", 3));
    ASSERT_TRUE(calls.has_value()) << calls.error().full();
    const std::vector<SourceCall> expected = {
        {{0, "zurod", "sound/character/zurod/test1.wav"}, {{"gnome", "zurod"}}},
        {{1, "gnome", "sound/character/gnome/torch/test2.wav"}, {{"gnome", "zurod"}}},
        {{2, "zurod", "sound/character/zurod/test3.wav"}, {{"gnome", "rabbit"}, {"zurod", "gnome"}}},
    };
    EXPECT_EQ(*calls, expected);
}

TEST(SelectSourceCalls, KindsChooseTheirCalls) {
    static constexpr std::array<std::uint32_t, 2> LAST_TWO{9, 10};
    static constexpr std::array<std::uint32_t, 3> FIRST_THREE{0, 1, 2};
    struct Case {
        std::string what;
        DialogueSource source;
        std::vector<std::string> voices;
    };
    const std::string script = function_of_calls("Eleven", 11);
    const std::vector<Case> cases = {
        {"unchecked takes all", source("Eleven", 11),
         {voice(0), voice(1), voice(2), voice(3), voice(4), voice(5), voice(6), voice(7), voice(8), voice(9), voice(10)}},
        {"gated takes the tenth and eleventh", {"testmap", "talk", "test", "Eleven", 11, Gated, "test.gate", LAST_TWO},
         {voice(9), voice(10)}},
        {"gated takes the first three", {"testmap", "talk", "test", "Eleven", 11, Gated, "test.gate", FIRST_THREE},
         {voice(0), voice(1), voice(2)}},
    };
    for (const Case& c : cases) {
        const auto calls = select_source_calls(script, c.source);
        ASSERT_TRUE(calls.has_value()) << c.what << ": " << calls.error().full();
        EXPECT_EQ(voices_of(*calls), c.voices) << c.what;
    }
}

TEST(SelectSourceCalls, EverySourceErrorHasItsMessage) {
    static constexpr std::array<std::uint32_t, 2> DESCENDING{1, 0};
    static constexpr std::array<std::uint32_t, 2> REPEATED{0, 0};
    static constexpr std::array<std::uint32_t, 1> OUTSIDE{2};
    static constexpr std::array<std::uint32_t, 1> FIRST{0};
    struct Case {
        std::string what;
        std::string script;
        DialogueSource source;
        std::string message;
    };
    const std::string two = function_of_calls("Two", 2);
    const std::vector<Case> cases = {
        {"function absent", two, source("Three", 2), "Missing dialogue function Three"},
        {"function without its brace", "void Two() $zurod.playdialog(\"" + voice(0) + "\");", source("Two", 1),
         "Missing dialogue function Two"},
        {"fewer calls than declared", two, source("Two", 3), "Headwatch/dialogue count differs"},
        {"never closed", "void Two() { $zurod.playdialog(\"" + voice(0) + "\");", source("Two", 1),
         "Unclosed dialogue function"},
        {"no calls", function_of_calls("None", 0), source("None", 0), "Unsupported dialogue list None"},
        {"more than 32 calls", function_of_calls("Many", 33), source("Many", 33), "Unsupported dialogue list Many"},
        {"plain with a nested control word", function_of_calls("Two", 2, "  { for }\n"), source("Two", 2, Plain),
         "Conditional dialogue needs an explicit owner gate: Two"},
        {"plain with else", function_of_calls("Two", 2, "  else\n"), source("Two", 2, Plain),
         "Conditional dialogue needs an explicit owner gate: Two"},
        {"gate without a name", two, {"testmap", "talk", "test", "Two", 2, Gated, "", FIRST},
         "Invalid dialogue branch selection"},
        {"gate without lines", two, {"testmap", "talk", "test", "Two", 2, Gated, "g", {}},
         "Invalid dialogue branch selection"},
        {"gate lines descending", two, {"testmap", "talk", "test", "Two", 2, Gated, "g", DESCENDING},
         "Invalid dialogue branch selection"},
        {"gate lines repeated", two, {"testmap", "talk", "test", "Two", 2, Gated, "g", REPEATED},
         "Invalid dialogue branch selection"},
        {"gate line outside", two, {"testmap", "talk", "test", "Two", 2, Gated, "g", OUTSIDE},
         "Dialogue branch index outside source"},
        {"unclosed literal", "void Two() { \"", source("Two", 1), "Unclosed story literal"},
    };
    for (const Case& c : cases) {
        const auto calls = select_source_calls(c.script, c.source);
        ASSERT_FALSE(calls.has_value()) << c.what;
        EXPECT_EQ(calls.error().message(), c.message) << c.what;
    }
    // The control words only refuse plain sources.
    EXPECT_TRUE(select_source_calls(function_of_calls("Two", 2, "  if\n"), source("Two", 2)).has_value());
}

TEST(DialogueSources, MapSelectionKeepsHubThenModuleOrder) {
    static constexpr std::array<DialogueSource, 3> HUB{{
        {"a", "first", "s", "f1", 1, Unchecked, {}, {}},
        {"b", "other", "s", "f2", 1, Unchecked, {}, {}},
        {"a", "second", "s", "f3", 1, Unchecked, {}, {}},
    }};
    static constexpr std::array<DialogueSource, 2> MODULE_ONE{{
        {"a", "third", "s", "f4", 1, Plain, {}, {}},
        {"A", "not a", "s", "f5", 1, Plain, {}, {}},
    }};
    static constexpr std::array<DialogueSource, 1> MODULE_TWO{{{"a", "fourth", "s", "f6", 1, Plain, {}, {}}}};
    const std::array<LevelModule, 2> modules{{
        {.map = "one", .cinematic_scripts = MODULE_ONE},
        {.map = "two", .cinematic_scripts = MODULE_TWO},
    }};
    std::vector<std::string_view> functions;
    for (const DialogueSource& s : dialogue_sources_of_map("a", HUB, modules)) functions.push_back(s.function);
    EXPECT_EQ(functions, (std::vector<std::string_view>{"f1", "f3", "f4", "f6"}));

    EXPECT_TRUE(is_registered_conversation("a", "fourth", HUB, modules));
    EXPECT_TRUE(is_registered_conversation("b", "other", HUB, modules));
    EXPECT_FALSE(is_registered_conversation("a", "other", HUB, modules));
    EXPECT_FALSE(is_registered_conversation("a", "Fourth", HUB, modules));
}

TEST(DialogueSources, HubTableHoldsItsMapsSources) {
    EXPECT_EQ(HUB_DIALOGUE_SOURCES.size(), 37u);
    const auto gvillage = dialogue_sources_of_map("gvillage", HUB_DIALOGUE_SOURCES, {});
    ASSERT_EQ(gvillage.size(), 10u);
    EXPECT_EQ(gvillage[0].function, "Gvillage_RabbitHole_Start");
    EXPECT_EQ(gvillage[1].calls, 5u);
    EXPECT_TRUE(is_registered_conversation("gvillage", "entry"));
    EXPECT_FALSE(is_registered_conversation("gvillage", "Elder_Gnome1_Warn_Thread"));
    EXPECT_TRUE(dialogue_sources_of_map("nowhere").empty());
}

TEST(DialogueScriptPath, ParentPrefixesNameTheMapsFolder) {
    EXPECT_EQ(dialogue_script_path("gvillage_rabbit"), "maps/cinematics/gvillage_rabbit.scr");
    EXPECT_EQ(dialogue_script_path("../potears2"), "maps/potears2.scr");
    EXPECT_EQ(dialogue_script_path("../../../potears2"), "maps/potears2.scr");
}

TEST(CatMessageVoices, TakesValidTargetsOfCatMessagesOnly) {
    const std::vector<MapEntity> entities = {
        {{"classname", "trigger_catmessage"}, {"target", "sound/character/cat/b.wav"}},
        {{"classname", "trigger_catmessage"}, {"target", "sound/character/cat/a.wav"}},
        {{"classname", "trigger_catmessage"}, {"target", "sound/character/cat/a.wav"}},
        {{"classname", "trigger_catmessage"}, {"target", "cat_voice"}},
        {{"classname", "trigger_catmessage"}},
        {{"classname", "Trigger_CatMessage"}, {"target", "sound/character/cat/c.wav"}},
        {{"classname", "trigger_multiple"}, {"target", "sound/character/cat/d.wav"}},
    };
    EXPECT_EQ(cat_message_voices(entities),
              (std::set<std::string>{"sound/character/cat/a.wav", "sound/character/cat/b.wav"}));
}

}  // namespace
}  // namespace orr::story
