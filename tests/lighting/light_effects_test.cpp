#include <gtest/gtest.h>

#include "lighting/light_effects.hpp"

namespace orr {
namespace {

DynamicLight flare_light(Vec3 at, float radius) {
    DynamicLight l;
    l.position = at;
    l.colour = Vec3(1.0f, 0.5f, 2.0f);
    l.radius = radius;
    l.flare = true;
    return l;
}

TEST(LightFlares, SizeFadeAndColour) {
    struct Case {
        float radius;
        float distance;
        float half;
        std::uint8_t alpha;
    };
    for (const Case c : {Case{2, 100, 8, 255}, Case{300, 100, 48, 255}, Case{20, 0, 20, 0}, Case{20, 16, 20, 127},
                         Case{20, 32, 20, 255}}) {
        const Vec3 eye(0.0f, -c.distance, 0.0f);
        const auto meshes = light_flare_meshes(std::vector{flare_light(Vec3(0), c.radius)}, eye, Vec3(0, 1, 0));
        ASSERT_EQ(meshes.size(), 1u);
        const auto& v = meshes[0].vertices;
        ASSERT_EQ(v.size(), 4u);
        // Looking along +y: right is +x, up is +z.
        EXPECT_EQ(v[0].position, Vec3(-c.half, 0, -c.half)) << c.radius;
        EXPECT_EQ(v[2].position, Vec3(c.half, 0, c.half));
        EXPECT_EQ(v[0].texcoord, Vec2(0, 1));
        EXPECT_EQ(v[2].texcoord, Vec2(1, 0));
        EXPECT_EQ(v[1].color[3], c.alpha) << c.distance;
        EXPECT_EQ(v[1].color[0], 255);
        EXPECT_EQ(v[1].color[1], 127);
        EXPECT_EQ(v[1].color[2], 255);
        EXPECT_EQ(meshes[0].indices, (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}));
    }
    DynamicLight plain = flare_light(Vec3(0), 10);
    plain.flare = false;
    EXPECT_TRUE(light_flare_meshes(std::vector{plain}, Vec3(0, -50, 0), Vec3(0, 1, 0)).empty());
}

TEST(LightFlares, Basis) {
    const FlareBasis down = flare_basis(Vec3(0, 0, -1));
    EXPECT_EQ(down.right, Vec3(1, 0, 0));
    EXPECT_EQ(down.up, Vec3(0, 1, 0));
    const FlareBasis none = flare_basis(Vec3(0));
    EXPECT_EQ(none.right, Vec3(1, 0, 0));
    EXPECT_EQ(none.up, Vec3(0));
}

// Ground at z = 0 with the given normal z (the normal leans along x); a
// ledge drops away for x > edge.
PointTracer ground(float normal_z, float edge = 1e9f) {
    return [=](Vec3 from, Vec3 to) -> PointTrace {
        if (from.x > edge && to.x > edge) return {};
        if (from.z < 0.0f || to.z > 0.0f) return {};
        const float f = from.z / (from.z - to.z);
        return {f, Vec3(std::sqrt(1.0f - normal_z * normal_z), 0.0f, normal_z)};
    };
}

TEST(BlobShadow, GroundReachSlopeAndLedge) {
    auto flat = blob_shadow_mesh(ground(1.0f), Vec3(0));
    ASSERT_TRUE(flat);
    ASSERT_EQ(flat->vertices.size(), 26u);
    ASSERT_EQ(flat->indices.size(), 72u);
    EXPECT_EQ(flat->vertices[0].color[3], 139);
    EXPECT_EQ(flat->vertices[0].color[0], 0);
    EXPECT_NEAR(flat->vertices[0].position.z, 0.3f, 1e-5f);
    EXPECT_NEAR(flat->vertices[1].position.y, 22.0f, 1e-4f);  // T1 = (0, 1, 0) on flat ground
    EXPECT_LT(length3(flat->vertices[1].position - flat->vertices[25].position), 1e-4f);
    EXPECT_EQ((std::vector<std::uint16_t>(flat->indices.end() - 3, flat->indices.end())),
              (std::vector<std::uint16_t>{0, 24, 25}));

    EXPECT_FALSE(blob_shadow_mesh(ground(1.0f), Vec3(0, 0, 200)));
    EXPECT_FALSE(blob_shadow_mesh(ground(0.39f), Vec3(0)));
    EXPECT_TRUE(blob_shadow_mesh(ground(0.4f), Vec3(0)));

    auto ledge = blob_shadow_mesh(ground(1.0f, 10.0f), Vec3(0));
    ASSERT_TRUE(ledge);
    int dark = 0, clear = 0;
    for (const auto& v : ledge->vertices) (v.position.x > 10.0f ? clear : dark) += v.color[3] == 0 ? 0 : 1;
    EXPECT_EQ(clear, 0);  // ring vertices over the drop fade out
    EXPECT_GT(dark, 10);
}

TEST(CroquetLights, OffsetFromTheBall) {
    set_croquet_ball_lights({});
    EXPECT_TRUE(croquet_ball_lights_at(Vec3(1)).empty());
    set_croquet_ball_lights({flare_light(Vec3(0, 0, 5), 30)});
    const auto at = croquet_ball_lights_at(Vec3(10, 0, 0));
    ASSERT_EQ(at.size(), 1u);
    EXPECT_EQ(at[0].position, Vec3(10, 0, 5));
    EXPECT_EQ(at[0].radius, 30.0f);
    set_croquet_ball_lights({});
}

}  // namespace
}  // namespace orr
