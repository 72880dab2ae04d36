#include <gtest/gtest.h>

#include "levels/wchess2/enemy_groups.hpp"

namespace orr {
namespace {

TEST(EntityQueries, EnemyGroupThreads) {
    EXPECT_EQ(find_enemy_group_thread("enemy_group2b_thread", 1, 3), (EnemyGroupThread{2, 'b'}));
    EXPECT_EQ(find_enemy_group_thread("enemy_group1a_thread", 1, 3), (EnemyGroupThread{1, 'a'}));
    EXPECT_EQ(find_enemy_group_thread("enemy_group4a_thread", 1, 3), std::nullopt);
    EXPECT_EQ(find_enemy_group_thread("enemy_group2c_thread", 1, 3), std::nullopt);
    EXPECT_EQ(find_enemy_group_thread("enemy_group02a_thread", 1, 3), std::nullopt);
    EXPECT_EQ(find_enemy_group_thread("enemy_group4294967295a_thread", 4294967290u, 4294967295u),
              (EnemyGroupThread{4294967295u, 'a'}));
}

}  // namespace
}  // namespace orr
