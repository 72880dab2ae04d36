#include "tan/tan_model.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>

#include "fixturepack/model.hpp"

namespace orr {
namespace {

namespace fx = fixturepack;
using Bytes = fx::Bytes;

fx::TanDef two_frame_model() {
    fx::TanDef def;
    def.frame_count = 2;
    def.frame_time = 0.25f;
    def.tags = {"Tag_Weapon"};
    fx::TanSurfaceDef s;
    s.name = "Body";
    s.triangles = {{0, 1, 2}};
    s.tex_coords = {{0, 0}, {1, 0}, {0, 1}};
    s.frames = {{{0, 0, 0}, {4, 0, 0}, {0, 8, 2}}, {{1, 1, 1}, {5, 1, 1}, {1, 9, 3}}};
    def.surfaces = {s};
    return def;
}

Bytes write(const fx::TanDef& def) {
    auto bytes = fx::write_tan(def);
    EXPECT_TRUE(bytes) << bytes.error().full();
    return bytes ? *bytes : Bytes{};
}

std::uint32_t u32_at(const Bytes& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}
void put_u32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put_f32(Bytes& b, std::size_t at, float v) { put_u32(b, at, std::bit_cast<std::uint32_t>(v)); }
float f32_at(const Bytes& b, std::size_t at) { return std::bit_cast<float>(u32_at(b, at)); }

TEST(TanModel, ReadsSurfacesTagsAndTiming) {
    const Bytes bytes = write(two_frame_model());
    auto model = parse_tan_model(bytes);
    ASSERT_TRUE(model) << model.error().full();
    EXPECT_EQ(model->frame_interval, 0.25f);
    ASSERT_EQ(model->surfaces.size(), 1u);
    const TanSurface& s = model->surfaces[0];
    EXPECT_EQ(s.name, "body");
    EXPECT_EQ(s.triangles, (std::vector<std::uint16_t>{0, 1, 2}));
    EXPECT_EQ(s.tex_coords[1], Vec2(1.0f, 0.0f));
    ASSERT_EQ(s.frames.size(), 2u);
    const Vec3 want[2][3] = {{{0, 0, 0}, {4, 0, 0}, {0, 8, 2}}, {{1, 1, 1}, {5, 1, 1}, {1, 9, 3}}};
    for (int f = 0; f < 2; ++f)
        for (int v = 0; v < 3; ++v)
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(s.frames[f][v][k], want[f][v][k], 0.001f) << f << v << k;
    EXPECT_TRUE(s.detail.empty());
    ASSERT_TRUE(model->tag_positions.contains("tag_weapon"));
    EXPECT_EQ(model->tag_rotations.at("tag_weapon").size(), 2u);
    EXPECT_EQ(model->tag_rotations.at("tag_weapon")[0], QUAT_IDENTITY);
}

TEST(TanModel, TagOnlyModelOfThreeHundredFiftySixBytes) {
    fx::TanDef def;
    def.tags = {"tag_a"};
    const Bytes bytes = write(def);
    ASSERT_EQ(bytes.size(), 176u + 68 + 64 + 48);
    auto model = parse_tan_model(bytes);
    ASSERT_TRUE(model) << model.error().full();
    EXPECT_TRUE(model->surfaces.empty());
    EXPECT_EQ(model->tag_positions.size(), 1u);
}

TEST(TanModel, AxesToQuaternion) {
    struct Case {
        std::array<Vec3, 3> axes;
        Quat want;
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {{Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)}, quat_xyzw(0, 0, 0, 1)},
        // 90 degrees about z: x goes to y.
        {{Vec3(0, 1, 0), Vec3(-1, 0, 0), Vec3(0, 0, 1)}, quat_xyzw(0, 0, h, h)},
        // 180 degrees about x (third diagonal term negative).
        {{Vec3(1, 0, 0), Vec3(0, -1, 0), Vec3(0, 0, -1)}, quat_xyzw(1, 0, 0, 0)},
        // 180 degrees about y.
        {{Vec3(-1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, -1)}, quat_xyzw(0, 1, 0, 0)},
        // 180 degrees about z.
        {{Vec3(-1, 0, 0), Vec3(0, -1, 0), Vec3(0, 0, 1)}, quat_xyzw(0, 0, 1, 0)},
    };
    for (const auto& c : cases) {
        const Quat q = tan_axes_to_quat(c.axes);
        EXPECT_NEAR(q.x, c.want.x, 1e-6f);
        EXPECT_NEAR(q.y, c.want.y, 1e-6f);
        EXPECT_NEAR(q.z, c.want.z, 1e-6f);
        EXPECT_NEAR(q.w, c.want.w, 1e-6f);
    }
}

struct Fault {
    std::string what;
    std::function<void(Bytes&)> change;
    std::string message;
};

TEST(TanModel, EveryFaultFailsWithItsMessage) {
    const Bytes base = write(two_frame_model());
    const std::size_t frames = 176, tag = u32_at(base, 108), surface = u32_at(base, 104);
    const std::size_t triangles = surface + 104, tex = surface + u32_at(base, surface + 92);
    const std::size_t frame1 = frames + 68;
    const Fault faults[] = {
        {"three bytes", [](Bytes& b) { b.resize(3); }, "Truncated model data"},
        {"magic", [](Bytes& b) { b[3] = 'X'; }, "Expected TAN version 2"},
        {"magic only", [](Bytes& b) { b.resize(6); }, "Truncated model data"},
        {"version", [](Bytes& b) { put_u32(b, 4, 3); }, "Expected TAN version 2"},
        {"short header", [](Bytes& b) { b.resize(175); }, "Truncated model data"},
        {"frames", [](Bytes& b) { put_u32(b, 72, 10001); }, "Invalid model count/offset at 72: 10001"},
        {"tags", [](Bytes& b) { put_u32(b, 76, 17); }, "Invalid model count/offset at 76: 17"},
        {"surfaces", [](Bytes& b) { put_u32(b, 80, 0xFFFFFFFF); }, "Invalid model count/offset at 80: -1"},
        {"no frames", [](Bytes& b) { put_u32(b, 72, 0); }, "Empty TAN model"},
        {"nothing", [](Bytes& b) { put_u32(b, 76, 0), put_u32(b, 80, 0); }, "Empty TAN model"},
        {"time nan", [](Bytes& b) { put_f32(b, 84, std::nanf("")); }, "Non-finite model value at 84"},
        {"slow", [](Bytes& b) { put_f32(b, 84, 4.0f); }, "Invalid TAN timing"},
        {"end", [](Bytes& b) { put_u32(b, 172, u32_at(b, 172) - 4); }, "TAN end mismatch"},
        {"end past file", [&](Bytes& b) { put_u32(b, 172, std::uint32_t(b.size() + 1)); },
         "Invalid model count/offset at 172: " + std::to_string(base.size() + 1)},
        {"frames early", [](Bytes& b) { put_u32(b, 100, 172); }, "Invalid TAN frame range"},
        {"frames late", [&](Bytes& b) { put_u32(b, 104, std::uint32_t(frames + 68)); }, "Invalid TAN frame range"},
        {"bounds", [&](Bytes& b) { put_f32(b, frame1 + 0, 100.0f); }, "Invalid TAN frame bounds/scale"},
        {"scale", [&](Bytes& b) { put_f32(b, frame1 + 28, -1.0f); }, "Invalid TAN frame bounds/scale"},
        {"bounds inf", [&](Bytes& b) { put_f32(b, frame1 + 12, INFINITY); },
         "Non-finite model value at " + std::to_string(frame1 + 12)},
        {"interval", [&](Bytes& b) { put_f32(b, frame1 + 64, 0.252f); }, "TAN interval mismatch"},
        {"tag inside frames", [&](Bytes& b) { put_u32(b, 108, std::uint32_t(frame1)); }, "Invalid TAN tag range"},
        {"tag name", [&](Bytes& b) { std::fill_n(b.begin() + tag, 64, 'x'); }, "Unterminated model name"},
        {"tag axis", [&](Bytes& b) { put_f32(b, tag + 64 + 20, NAN); },
         "Non-finite model value at " + std::to_string(tag + 64 + 20)},
        {"surface magic", [&](Bytes& b) { b[surface] = 'X'; }, "TAN surface mismatch"},
        {"surface frames", [&](Bytes& b) { put_u32(b, surface + 68, 1); }, "TAN surface mismatch"},
        {"no vertices", [&](Bytes& b) { put_u32(b, surface + 72, 0); }, "Invalid TAN surface ranges"},
        {"min detail above count", [&](Bytes& b) { put_u32(b, surface + 76, 4); },
         "Invalid model count/offset at " + std::to_string(surface + 76) + ": 4"},
        {"no triangles", [&](Bytes& b) { put_u32(b, surface + 80, 0); }, "Invalid TAN surface ranges"},
        {"triangles early", [&](Bytes& b) { put_u32(b, surface + 84, 100); }, "Invalid TAN surface ranges"},
        {"overlap", [&](Bytes& b) { put_u32(b, surface + 92, u32_at(b, surface + 92) - 4); },
         "Invalid TAN surface ranges"},
        {"index -1", [&](Bytes& b) { put_u32(b, triangles + 4, 0xFFFFFFFF); },
         "Invalid model count/offset at " + std::to_string(triangles + 4) + ": -1"},
        {"index = count", [&](Bytes& b) { put_u32(b, triangles + 8, 3); },
         "Invalid model count/offset at " + std::to_string(triangles + 8) + ": 3"},
        {"tex nan", [&](Bytes& b) { put_f32(b, tex + 12, NAN); }, "Non-finite model value at " + std::to_string(tex + 12)},
        {"outside", [&](Bytes& b) { put_f32(b, frame1 + 36, f32_at(b, frame1 + 36) + 1.1f); },
         "TAN vertex outside bounds"},
        {"trailing", [](Bytes& b) {
             b.resize(b.size() + 4);
             put_u32(b, 172, std::uint32_t(b.size()));
         }, "TAN surface end mismatch"},
    };
    for (const auto& f : faults) {
        Bytes bytes = base;
        f.change(bytes);
        auto model = parse_tan_model(bytes);
        ASSERT_FALSE(model) << f.what;
        EXPECT_EQ(model.error().full(), f.message) << f.what;
    }
}

TEST(TanModel, EdgesThatAreAccepted) {
    const Bytes base = write(two_frame_model());
    const std::size_t frame1 = 176 + 68, surface = u32_at(base, 104);
    struct Case {
        std::string what;
        std::function<void(Bytes&)> change;
    };
    const Case cases[] = {
        {"last vertex index", [&](Bytes& b) { put_u32(b, surface + 104, 2); }},
        {"vertex 0.9 outside", [&](Bytes& b) { put_f32(b, frame1 + 36, f32_at(b, frame1 + 36) + 0.9f); }},
        {"frame time within tolerance", [&](Bytes& b) { put_f32(b, frame1 + 64, 0.2505f); }},
    };
    for (const auto& c : cases) {
        Bytes bytes = base;
        c.change(bytes);
        auto model = parse_tan_model(bytes);
        EXPECT_TRUE(model) << c.what << ": " << model.error().full();
    }
}

TEST(TanModel, TagNamesDifferingInCaseAreDuplicates) {
    fx::TanDef def = two_frame_model();
    def.tags = {"tag_a", "TAG_A"};
    auto model = parse_tan_model(write(def));
    ASSERT_FALSE(model);
    EXPECT_EQ(model.error().full(), "Duplicate TAN tag");
}

TEST(TanModel, LargeSurfaceGetsDetailLevels) {
    fx::TanDef def;
    fx::TanSurfaceDef s;
    s.name = "fan";
    std::vector<fx::V3> frame;
    for (int i = 0; i < 20; ++i) {
        s.tex_coords.push_back({0, 0});
        frame.push_back({float(i), float(i % 3), 0.0f});
    }
    for (int i = 1; i + 1 < 20; ++i) s.triangles.push_back({0, i, i + 1});
    s.frames = {frame};
    def.surfaces = {s};
    Bytes bytes = write(def);
    const std::size_t surface = u32_at(bytes, 104);
    // The writer keeps every vertex; lower the minimum to let levels form.
    put_u32(bytes, surface + 76, 0);
    auto model = parse_tan_model(bytes);
    ASSERT_TRUE(model) << model.error().full();
    EXPECT_EQ(model->surfaces[0].detail.size(), 6u);
}

}  // namespace
}  // namespace orr
