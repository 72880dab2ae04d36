// Posing prop models: the frame pair looping or held, scale, rotation and
// placement, summed face normals and the fixed-light shading.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "weapons/prop_pose/prop_model.hpp"

namespace orr {
namespace {

// One triangle in the z = 0 plane (facing +z), its frames moved along x by
// 10 units per frame.
PropModel triangle_model(std::size_t frames, float frame_time = 0.5f) {
    DecorationModel description;
    description.folder = "models/t";
    DecorationSurface surface;
    surface.name = "body";
    surface.texcoords = {{0, 0}, {1, 0}, {0, 1}};
    surface.triangles = {0, 1, 2};
    VertexFrames positions;
    for (std::size_t f = 0; f < frames; ++f) {
        const float x = 10.0f * static_cast<float>(f);
        positions.push_back({Vec3(x, 0, 0), Vec3(x + 1, 0, 0), Vec3(x, 1, 0)});
    }
    surface.frames = std::make_shared<const VertexFrames>(std::move(positions));
    description.surfaces.push_back(std::move(surface));
    return new_prop_model(std::move(description), frame_time, 1.0f);
}

TEST(PropPose, MeshesStartWhiteAtTheirCoordinates) {
    const PropModel model = triangle_model(2);
    ASSERT_EQ(model.meshes.size(), 1u);
    EXPECT_EQ(model.meshes[0].surface, "body");
    EXPECT_EQ(model.meshes[0].indices, (std::vector<std::uint16_t>{0, 1, 2}));
    EXPECT_EQ(model.meshes[0].vertices[1].texcoord, Vec2(1, 0));
    EXPECT_EQ(model.meshes[0].vertices[1].position, Vec3(0.0f));
    EXPECT_EQ(model.meshes[0].vertices[1].color[0], 255);
}

TEST(PropPose, FramePairLoopingOrHeld) {
    const struct {
        const char* name;
        std::size_t frames;
        float time;  // seconds; frames last 0.5 s
        bool looping;
        float x;  // of the first vertex
    } cases[] = {
        {"halfway looping back to frame 0", 2, 0.75f, true, 5.0f},
        {"held on the last frame", 2, 0.75f, false, 10.0f},
        {"negative time is frame 0", 3, -2.0f, true, 0.0f},
        {"second loop", 3, 1.75f, true, 5.0f},
        {"not a number is frame 0", 3, NAN, true, 0.0f},
        {"single frame", 1, 7.0f, true, 0.0f},
    };
    for (const auto& c : cases) {
        PropModel model = triangle_model(c.frames);
        const auto meshes = animate_vertex_model(model, Transform{}, 1.0f, true, c.time, c.looping);
        EXPECT_NEAR(meshes[0].vertices[0].position.x, c.x, 1e-5f) << c.name;
    }
}

TEST(PropPose, ScaleRotationAndPlacement) {
    PropModel model = triangle_model(1);
    model.model_scale = 2.0f;
    const float h = std::numbers::sqrt2_v<float> / 2.0f;
    const Transform quarter_turn{quat_xyzw(0, 0, h, h), Vec3(100, 0, 0)};  // 90 degrees about z
    auto meshes = animate_vertex_model(model, quarter_turn, 3.0f, true, 0.0f, false);
    // (1, 0, 0) x 6 turned to (0, 6, 0), then moved.
    EXPECT_NEAR(meshes[0].vertices[1].position.x, 100.0f, 1e-4f);
    EXPECT_NEAR(meshes[0].vertices[1].position.y, 6.0f, 1e-4f);
    // A scale not above 0 leaves the meshes as they were.
    for (float bad : {0.0f, -1.0f, NAN}) {
        meshes = animate_vertex_model(model, Transform{}, bad, true, 0.0f, false);
        EXPECT_NEAR(meshes[0].vertices[1].position.y, 6.0f, 1e-4f) << bad;
    }
}

TEST(PropPose, NormalsAreSummedFaceNormalsAndShadeTheGrey) {
    PropModel model = triangle_model(1);
    auto meshes = animate_vertex_model(model, Transform{}, 1.0f, false, 0.0f, false);
    EXPECT_EQ(Vec3(meshes[0].vertices[0].normal), Vec3(0, 0, 1));  // unnormalised: area x 2
    // Facing +z: shade = (0.8638684 x 0.35 + 0.65) x 255 = 242.8 -> 242.
    EXPECT_EQ(meshes[0].vertices[0].color[0], 242);
    EXPECT_EQ(meshes[0].vertices[0].color[3], 255);
    // Posing again starts the normals afresh.
    meshes = animate_vertex_model(model, Transform{}, 1.0f, false, 0.0f, false);
    EXPECT_EQ(Vec3(meshes[0].vertices[0].normal), Vec3(0, 0, 1));
    // Turned upside down the face looks away from the light: 0.65 x 255.
    const Transform flipped{quat_xyzw(1, 0, 0, 0), Vec3(0.0f)};
    meshes = animate_vertex_model(model, flipped, 1.0f, false, 0.0f, false);
    EXPECT_EQ(meshes[0].vertices[0].color[0], 165);
    meshes = animate_vertex_model(model, Transform{}, 1.0f, true, 0.0f, false);
    EXPECT_EQ(meshes[0].vertices[0].color[0], 255);
}

TEST(PropPose, ANormalAlongTheLightIsFullyLitAndNoNormalIsMidGrey) {
    // A triangle whose face normal is the light direction.
    DecorationModel description;
    DecorationSurface surface;
    surface.texcoords = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    surface.triangles = {0, 1, 2};
    const Vec3 n = PROP_LIGHT_DIRECTION;
    const Vec3 a = glm::normalize(glm::cross(n, Vec3(1, 0, 0)));
    const Vec3 b = glm::cross(n, a);
    // Vertex 3 lies in no triangle: no normal.
    surface.frames = std::make_shared<const VertexFrames>(VertexFrames{{Vec3(0.0f), a, b, Vec3(5.0f)}});
    description.surfaces.push_back(std::move(surface));
    PropModel model = new_prop_model(std::move(description), 0.1f, 1.0f);
    const auto meshes = animate_vertex_model(model, Transform{}, 1.0f, false, 0.0f, false);
    EXPECT_EQ(meshes[0].vertices[0].color[0], 255);
    EXPECT_EQ(meshes[0].vertices[3].color[0], PROP_UNSHADED_GREY);
}

}  // namespace
}  // namespace orr
