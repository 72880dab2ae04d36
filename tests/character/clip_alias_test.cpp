// The player model's names for the game's clips.
#include <gtest/gtest.h>

#include "character/clip_alias.hpp"

namespace orr {
namespace {

TEST(PlayerClipAlias, Table) {
    struct Case {
        const char* game;
        const char* model;
    };
    for (const Case& c : std::vector<Case>{
             {"ready_bw", "ready_bigwep"},       {"swim_frog", "swim_forward_frog"}, {"ledge_hang", "hang_idle"},
             {"jump_air_03", "fall"},            {"death_drown", "death_drown1"},    {"ledge_climb_32", "climb_32"},
             {"ledge_climb_48", "climb_48"},     {"ledge_climb_64", "climb_64"},     {"ledge_shim_left", "shimmy_left"},
             {"ledge_shim_right", "shimmy_right"}, {"death_falling_01", "death_falling1"},
             {"walk_nowep", "walk_nowep"},       {"", ""},                           {"READY_BW", "READY_BW"},
         }) {
        EXPECT_EQ(player_clip_alias(c.game), c.model) << c.game;
    }
}

}  // namespace
}  // namespace orr
