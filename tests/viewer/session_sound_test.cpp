// The session's sounds: the power-up cue and the game update's one-shots.
#include <gtest/gtest.h>

#include "audio/mix_rig.hpp"
#include "viewer/session_sound.hpp"

namespace orr {
namespace {

struct PowerCase {
    const char* name;
    float rage;
    float tea;
    float invisible;
    std::optional<std::uint8_t> at_start;
    const char* cue;  // nullptr: none
};

TEST(PowerUpCue, APowerThatBecameActive) {
    const PowerCase cases[] = {
        {"rage taken", 10.0f, 0.0f, 0.0f, std::nullopt, "sound/item/ragebox/ragebox_power.wav"},
        {"ragebox while tea runs", 10.0f, 5.0f, 0.0f, 1, "sound/item/ragebox/ragebox_power.wav"},
        {"rage stays", 10.0f, 0.0f, 0.0f, 0, nullptr},
        {"tea taken", 0.0f, 5.0f, 0.0f, std::nullopt, "sound/item/tea/powerup.wav"},
        {"tea stays", 0.0f, 5.0f, 0.0f, 1, nullptr},
        {"tea under a running rage", 10.0f, 5.0f, 0.0f, 0, "sound/item/tea/powerup.wav"},
        {"invisibility taken", 0.0f, 0.0f, 3.0f, std::nullopt, "sound/item/orrimond/powerup.wav"},
        {"invisibility stays", 0.0f, 0.0f, 3.0f, 2, nullptr},
        {"no power", 0.0f, 0.0f, 0.0f, 0, nullptr},
    };
    for (const PowerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Stats stats;
        stats.powers.rage = c.rage;
        stats.powers.tea = c.tea;
        stats.invisible = c.invisible;
        const std::optional<std::string_view> cue = power_up_cue(stats, c.at_start);
        if (c.cue) {
            EXPECT_EQ(cue, c.cue);
        } else {
            EXPECT_FALSE(cue);
        }
    }
}

TEST(GameUpdateSounds, OutcomesHitsThenOnePickupSoundPerItem) {
    test::MixRig rig;
    GameUpdateSounds sounds;
    sounds.outcome.unplaced = {"sound/door.wav"};
    sounds.hits = {{"sound/character/duchess/pain1.wav", Vec3(1, 2, 3)}};
    sounds.pickups = 2;
    queue_game_update_sounds(rig.m, sounds);
    ASSERT_EQ(rig.m.pending_cues.size(), 4u);
    EXPECT_EQ(rig.m.pending_cues[0].path, "sound/door.wav");
    EXPECT_EQ(rig.m.pending_cues[1].position, Vec3(1, 2, 3));
    EXPECT_EQ(rig.m.pending_cues[2].path, "sound/item/essence/small/mtespu.wav");
    EXPECT_EQ(rig.m.pending_cues[3].path, "sound/item/essence/small/mtespu.wav");
    EXPECT_FALSE(rig.m.pending_cues[3].position);
}

}  // namespace
}  // namespace orr
