#include <gtest/gtest.h>

#include "particles/emitter_lights.hpp"

namespace orr {
namespace {

TEST(EmitterLights, FlaggedEmittersInOrder) {
    std::vector<Emitter> emitters(4);
    for (std::size_t i = 0; i < emitters.size(); ++i) emitters[i].owner = i;
    // Emitters 0, 1 and 3 carry the flag; emitter 1 has no light this moment.
    const EmitterLight light = [](const Emitter& e) -> std::optional<DynamicLight> {
        if (e.owner == 2 || e.owner == 1) return std::nullopt;
        DynamicLight l;
        l.radius = static_cast<float>(e.owner + 1);
        return l;
    };
    const auto lights = collect_emitter_lights(emitters, light);
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_EQ(lights[0].radius, 1.0f);
    EXPECT_EQ(lights[1].radius, 4.0f);
    EXPECT_TRUE(collect_emitter_lights(emitters, [](const Emitter&) { return std::optional<DynamicLight>(); }).empty());
    EXPECT_TRUE(collect_emitter_lights({}, light).empty());
}

}  // namespace
}  // namespace orr
