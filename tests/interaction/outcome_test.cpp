#include "interaction/outcome.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace orr::interaction {
namespace {

InteractionOutcome full(std::string tag, float damage) {
    InteractionOutcome o;
    o.dialogues = {tag + "1"};
    o.message = tag + " message";
    o.sound = "sound/" + tag + ".wav";
    o.level_change = LevelChange{tag + "_map", tag + "_start"};
    o.teleport = Teleport{glm::vec3(1.0f, 2.0f, 3.0f), 1.5707963f};
    o.damage = damage;
    return o;
}

struct MergeCase {
    std::string what;
    InteractionOutcome into;
    InteractionOutcome from;
    InteractionOutcome expected;
};

TEST(AppendTextEntries, FieldByField) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<MergeCase> cases;
    cases.push_back({"empty into empty", {}, {}, {}});
    cases.push_back({"empty changes nothing", full("a", 2.0f), {}, full("a", 2.0f)});
    cases.push_back({"present fields replace", full("a", 2.0f), full("b", 1.0f), [&] {
                         InteractionOutcome e = full("b", 2.0f);
                         e.dialogues = {"a1", "b1"};
                         return e;
                     }()});
    {
        InteractionOutcome into;
        into.dialogues = {"a"};
        InteractionOutcome from;
        from.dialogues = {"b", "c"};
        InteractionOutcome expected;
        expected.dialogues = {"a", "b", "c"};
        cases.push_back({"dialogues appended in order", into, from, expected});
    }
    {
        InteractionOutcome into;
        into.damage = 12.0f;
        InteractionOutcome from;
        from.damage = 5.0f;
        cases.push_back({"larger damage kept, not summed", into, from, into});
        cases.push_back({"larger damage taken", from, into, into});
    }
    {
        InteractionOutcome into;
        into.damage = 3.0f;
        InteractionOutcome from;
        from.damage = nan;
        cases.push_back({"a damage that does not compare leaves the left", into, from, into});
    }
    {
        InteractionOutcome into;
        into.level_change = LevelChange{"fortress1", std::nullopt};
        InteractionOutcome from;
        from.level_change = LevelChange{"pandemonium", "pand_start"};
        InteractionOutcome expected = from;
        cases.push_back({"level change replaced whole", into, from, expected});
    }
    for (MergeCase& c : cases) {
        append_text_entries(c.into, std::move(c.from));
        EXPECT_EQ(c.into, c.expected) << c.what;
    }

    InteractionOutcome left;
    left.damage = nan;
    InteractionOutcome right;
    right.damage = 4.0f;
    append_text_entries(left, std::move(right));
    EXPECT_TRUE(std::isnan(left.damage));
}

TEST(AppendTextEntries, LaterSoundWinsAndStaysWhenTheNextHasNone) {
    InteractionOutcome merged;
    InteractionOutcome first;
    first.sound = "sound/one.wav";
    InteractionOutcome second;
    second.sound = "sound/two.wav";
    append_text_entries(merged, std::move(first));
    append_text_entries(merged, std::move(second));
    append_text_entries(merged, InteractionOutcome{});
    EXPECT_EQ(merged.sound, "sound/two.wav");
}

}  // namespace
}  // namespace orr::interaction
