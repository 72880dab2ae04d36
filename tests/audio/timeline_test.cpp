// Sound timelines through the journal, the voice classes of player sounds and
// the enclosure estimate.
#include <gtest/gtest.h>

#include <vector>

#include "audio/world/helpers.hpp"
#include "audio/world/timeline.hpp"
#include "collision/collision_world.hpp"

namespace orr::audio {
namespace {

const std::vector<TimedSound> AT_ZERO = {{0.0f, "a.wav"}};
const std::vector<TimedSound> AT_HALF = {{0.5f, "half.wav"}};

SoundTimeline line(std::string name, float now, std::span<const TimedSound> events, bool repeats = false,
                   float period = 0.0f) {
    return SoundTimeline{repeats, period, std::move(name), events, now, Vec3(1, 2, 3)};
}

std::size_t fired(SoundJournal& j, std::vector<SoundTimeline> offer) { return take_new_sound_events(j, offer).size(); }

TEST(SoundJournal, FirstSightings) {
    SoundJournal j;
    EXPECT_EQ(fired(j, {line("door", 0.1f, AT_ZERO)}), 0u);
    EXPECT_TRUE(j.primed);
    // A timeline first offered once the journal runs fires its start...
    const std::vector<SoundEvent> late = take_new_sound_events(j, std::vector{line("lift", 0.1f, AT_ZERO)});
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0], (SoundEvent{"a.wav", Vec3(1, 2, 3)}));
    // ...unless it is already 0.25 s in.
    SoundJournal k;
    fired(k, {});
    EXPECT_EQ(fired(k, {line("cart", 0.3f, AT_ZERO)}), 0u);
}

struct StepCase {
    const char* name;
    float previous;
    float now;
    bool repeats;
    std::size_t expected;
};

TEST(SoundJournal, Steps) {
    const std::vector<TimedSound> at = {{1.0f, "one.wav"}};
    const std::vector<StepCase> cases = {
        {"event exactly at previous", 1.0f, 2.0f, false, 0},
        {"event exactly at now", 0.5f, 1.0f, false, 1},
        {"clock going back", 2.0f, 0.5f, false, 0},
        {"not reached", 0.2f, 0.9f, false, 0},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        SoundJournal j;
        fired(j, {line("t", c.previous, at, c.repeats, 1.0f)});
        EXPECT_EQ(fired(j, {line("t", c.now, at, c.repeats, 1.0f)}), c.expected);
        EXPECT_EQ(j.clocks.at("t"), c.now);
    }
}

TEST(SoundJournal, RepeatsFireOncePerCall) {
    for (float now : {4.6f, 6.6f}) {
        SCOPED_TRACE(now);
        SoundJournal j;
        fired(j, {line("r", 3.7f, AT_HALF, true, 1.0f)});
        EXPECT_EQ(fired(j, {line("r", now, AT_HALF, true, 1.0f)}), 1u);
    }
    SoundJournal j;
    fired(j, {line("r", 3.7f, AT_HALF, true, 1.0f)});
    EXPECT_EQ(fired(j, {line("r", 4.4f, AT_HALF, true, 1.0f)}), 0u);
}

TEST(SoundJournal, LeftOutTimelinesAreForgotten) {
    const std::vector<TimedSound> at = {{1.0f, "one.wav"}};
    SoundJournal j;
    fired(j, {line("t", 0.5f, at)});
    fired(j, {line("other", 0.0f, at)});
    EXPECT_FALSE(j.clocks.contains("t"));
    // Offered again at 1.5 it is new (and past 0.25): nothing fires.
    EXPECT_EQ(fired(j, {line("t", 1.5f, at)}), 0u);
}

TEST(VoiceClass, Paths) {
    struct Case {
        const char* path;
        std::optional<std::uint8_t> cls;
    };
    for (const Case& c : std::vector<Case>{
             {"sound/character/zurod/pain_strong1.wav", 0},
             {"sound/character/zurod/choke2.wav", 1},
             {"sound/character/zurod/gasp1.wav", 2},
             {"sound/character/zurod/death_fall.wav", 3},
             {"sound/character/zurod/jump.wav", std::nullopt},
             {"sound/character/zurod/pa", std::nullopt},
             {"sound/character/duchess/pain1.wav", std::nullopt},
             {"sound/character/zurod/more/pain1.wav", std::nullopt},
         }) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(classify_zurod_voice(c.path), c.cls);
    }
}

TEST(Enclosure, SolidOpenAndRoom) {
    const CollisionWorld solid = build_box_world(std::vector<BoxCorners>{{Vec3(-2000), Vec3(2000)}});
    EXPECT_EQ(estimate_enclosure(solid, Vec3(0)), 0.0f);
    const CollisionWorld open = build_box_world(std::vector<BoxCorners>{{Vec3(-5000, -5000, -100), Vec3(5000, 5000, -50)}});
    EXPECT_EQ(estimate_enclosure(open, Vec3(0, 0, 1000)), 0.0f);
    // A floor 50 units below: only the downward trace stops, at about 1/12.
    const float floor_only = estimate_enclosure(open, Vec3(0));
    EXPECT_NEAR(floor_only, (1.0f - 50.0f / 600.0f) / 6.0f, 0.001f);
}

}  // namespace
}  // namespace orr::audio
