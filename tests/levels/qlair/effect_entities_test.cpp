#include <gtest/gtest.h>

#include "levels/qlair/effect_entities.hpp"

namespace orr {
namespace {

TEST(QlairEffects, NamedEntities) {
    EXPECT_EQ(qlair_effect_entities(5, MapEntity{{"targetname", "lightning_back"}})->entity, 5u);
    EXPECT_FALSE(qlair_effect_entities(5, MapEntity{{"targetname", "lightning_backx"}}));
}

}  // namespace
}  // namespace orr
