#include "render/lights.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace orr {
namespace {

DynamicLight light(float x, float radius, bool models_only = false) {
    return DynamicLight{Vec3(x, 0.0f, 0.0f), Vec3(1.0f, 0.5f, 0.25f), radius, models_only};
}

float open_trace(Vec3, Vec3) { return 1.0f; }

TEST(Lights, InvalidLightsAreDropped) {
    std::vector<DynamicLight> lights = {light(1, 8192.0f), light(2, 8192.5f), light(3, 0.0f), light(4, 10.0f),
                                        light(5, 10.0f)};
    lights[3].colour.y = NAN;
    lights[4].position.z = INFINITY;
    retain_valid_lights(lights);
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_EQ(lights[0].position.x, 1.0f);
}

TEST(Lights, SortedByInfluenceStably) {
    // Radius 100 at 100 and 300; radius 1000 at 1000 ties with the first.
    auto chosen = nearest_visible_lights({light(300, 100), light(100, 100), light(1000, 1000)}, Vec3(0.0f), open_trace);
    ASSERT_EQ(chosen.size(), 3u);
    EXPECT_EQ(chosen[0].position.x, 100.0f);
    EXPECT_EQ(chosen[1].position.x, 1000.0f);
    EXPECT_EQ(chosen[2].position.x, 300.0f);
    // A NaN viewer gives NaN keys; the order stays defined and nothing crashes.
    EXPECT_EQ(nearest_visible_lights({light(1, 1), light(2, 1)}, Vec3(NAN), open_trace).size(), 2u);
}

TEST(Lights, OnlyThirtyTwoAreTracedAndEightKept) {
    std::vector<DynamicLight> lights;
    for (int i = 0; i < 40; ++i) lights.push_back(light(float(10 + i), 10.0f));
    int traced = 0;
    auto trace = [&](Vec3, Vec3 to) {
        ++traced;
        return to.x == 10.0f ? 0.9f : 0.995f;  // the most influential is behind a wall
    };
    auto chosen = nearest_visible_lights(lights, Vec3(0.0f), trace);
    ASSERT_EQ(chosen.size(), 8u);
    EXPECT_EQ(chosen[0].position.x, 11.0f);
    EXPECT_EQ(chosen[7].position.x, 18.0f);
    EXPECT_LE(traced, 32);
    int all_traced = 0;
    auto count = [&](Vec3, Vec3) {
        ++all_traced;
        return 0.0f;
    };
    EXPECT_TRUE(nearest_visible_lights(lights, Vec3(0.0f), count).empty());
    EXPECT_EQ(all_traced, 32);
}

TEST(Lights, UniformSlots) {
    const std::vector<DynamicLight> lights = {light(1, 5), light(2, 6, true)};
    struct Case {
        bool enabled, model_material;
        bool first_on, second_on;
    };
    for (const Case c : {Case{true, true, true, true}, Case{true, false, true, false}, Case{false, true, false, false}}) {
        auto writes = light_uniform_values(lights, c.enabled, c.model_material);
        ASSERT_EQ(writes.size(), 16u);
        EXPECT_EQ(writes[0].first, "FxLight0");
        EXPECT_EQ(writes[15].first, "FxColor7");
        const auto on = [&](std::size_t i) { return std::get<glm::vec4>(writes[2 * i + 1].second).w == 1.0f; };
        EXPECT_EQ(on(0), c.first_on);
        EXPECT_EQ(on(1), c.second_on);
        for (std::size_t i = 2; i < 8; ++i) {
            EXPECT_EQ(std::get<glm::vec4>(writes[2 * i].second), glm::vec4(0.0f));
            EXPECT_EQ(std::get<glm::vec4>(writes[2 * i + 1].second), glm::vec4(0.0f));
        }
    }
    auto writes = light_uniform_values(lights, true, true);
    EXPECT_EQ(std::get<glm::vec4>(writes[0].second), glm::vec4(1, 0, 0, 5));
    EXPECT_EQ(std::get<glm::vec4>(writes[1].second), glm::vec4(1, 0.5f, 0.25f, 1));
}

TEST(Lights, FrameLightsFromArrayKeepAtMostEight) {
    std::array<DynamicLight, MAX_FRAME_LIGHTS> staged;
    for (std::size_t i = 0; i < staged.size(); ++i) staged[i] = light(static_cast<float>(i), 1);
    set_frame_lights_from_array(staged, 12);
    ASSERT_EQ(frame_lights().size(), 8u);
    EXPECT_EQ(frame_lights()[7], staged[7]);
    set_frame_lights_from_array(staged, 3);
    EXPECT_EQ(frame_lights().size(), 3u);
    set_frame_lights_from_array(staged, 0);
    EXPECT_TRUE(frame_lights().empty());
    // The selection's list goes in unchanged.
    set_frame_lights({light(1, 1), light(2, 2)});
    EXPECT_EQ(frame_lights().size(), 2u);
}

TEST(FogUniforms, FirstTwoVolumesOnly) {
    FogState fog;
    fog.distance_fog = Vec4(0.1f, 0.2f, 0.3f, 1000.0f);
    fog.liquid_fog = Vec4(0, 0, 1, 50);
    for (int i = 0; i < 3; ++i)
        fog.volumes.push_back(FogVolume{Vec4(float(i), 0, 0, 100), Vec3(float(i)), Vec3(float(i + 1))});
    auto writes = fog_uniform_values(fog, Vec3(1, 2, 3));
    std::vector<std::string> names;
    for (auto& w : writes) names.push_back(w.first);
    EXPECT_EQ(names, (std::vector<std::string>{"FogEye", "DistanceFog", "LiquidFog", "FogAMin", "FogAMax", "FogA",
                                               "FogBMin", "FogBMax", "FogB"}));
    EXPECT_EQ(std::get<glm::vec3>(writes[0].second), Vec3(1, 2, 3));
    EXPECT_EQ(std::get<glm::vec4>(writes[1].second), fog.distance_fog);
    EXPECT_EQ(std::get<glm::vec3>(writes[6].second), Vec3(1.0f));
    EXPECT_EQ(std::get<glm::vec4>(writes[8].second), Vec4(1, 0, 0, 100));
    auto none = fog_uniform_values(FogState{}, Vec3(0.0f));
    EXPECT_EQ(std::get<glm::vec4>(none[5].second), Vec4(0.0f));
    EXPECT_EQ(std::get<glm::vec3>(none[7].second), Vec3(0.0f));
}

}  // namespace
}  // namespace orr
