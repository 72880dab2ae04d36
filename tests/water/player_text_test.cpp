#include <gtest/gtest.h>

#include "water/player_text.hpp"

namespace orr {
namespace {

std::string text_of(const Player& p) {
    std::string out;
    write_player_text(p, out);
    return out;
}

TEST(PlayerText, WholeRecordInKeyOrder) {
    Player p;
    p.feet = Vec3(1.0f, -0.5f, 0.1f);
    p.immersion = Immersion{2, LiquidKind::Lava};
    p.breath = Breath{true, 1.5, 2.0, 3};
    EXPECT_EQ(text_of(p),
              "{\"breath\":{\"shell\":true,\"submerged\":1.5,\"next_hurt\":2.0,\"hits\":3},\"rope\":null,"
              "\"rope_cooldown\":0.0,\"knockback_time\":0.0,\"updraft_time\":0.0,\"script_motion\":0,"
              "\"script_facing\":0.0,\"steam\":false,\"feet\":[1.0,-0.5,0.1],\"velocity\":[0.0,0.0,0.0],"
              "\"grounded\":false,\"ground_normal\":[0.0,0.0,1.0],\"jumps\":0,\"landings\":0,\"landing_speed\":0.0,"
              "\"immersion\":{\"level\":2,\"kind\":\"Lava\"},\"swimming\":false,\"liquid_damage\":0.0,\"climbs\":0,"
              "\"climb_height\":0.0,\"climb_direction\":[0.0,0.0],\"climb\":null}");
}

TEST(PlayerText, OptionalKeysAndNulls) {
    Player p;
    p.ledge_cooldown = 0.25f;
    EXPECT_TRUE(text_of(p).starts_with("{\"ledge_cooldown\":0.25,\"breath\":"));
    p.ledge = Hang{Vec3(1, 2, 3), 4.0f, Vec2(0, 1), 0.5f, true, -1.0f, false};
    EXPECT_TRUE(text_of(p).starts_with(
        "{\"ledge\":{\"start\":[1.0,2.0,3.0],\"top\":4.0,\"forward\":[0.0,1.0],\"elapsed\":0.5,\"pulling\":true,"
        "\"side\":-1.0,\"forward_held\":false},\"ledge_cooldown\":0.25,"));
    p.liquid_damage = NAN;
    EXPECT_NE(text_of(p).find("\"liquid_damage\":null"), std::string::npos);
    p.rope = RopeGrip{7, 120.0f, 2.5f};
    EXPECT_NE(text_of(p).find("\"rope\":{\"id\":7,\"length\":120.0,\"rise\":2.5}"), std::string::npos);
}

TEST(PlayerText, Names) {
    EXPECT_EQ(liquid_kind_name(LiquidKind::Dry), "Dry");
    EXPECT_EQ(liquid_kind_name(LiquidKind::Slime), "Slime");
    EXPECT_EQ(screamer_state_name(1), "Scream");
    EXPECT_EQ(screamer_state_name(4), "");
    EXPECT_EQ(burrower_kind_name(2), "Larva");
    EXPECT_EQ(burrower_state_name(14), "Dead");
    EXPECT_EQ(burrower_state_name(10), "Attach");
    EXPECT_EQ(burrower_state_name(15), "");
}

}  // namespace
}  // namespace orr
