#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "bytes_patch.hpp"
#include "fixturepack/model.hpp"
#include "skeletal/skeletal.hpp"

namespace orr {
namespace {

namespace fx = fixturepack;
using test::PatchBytes;
using test::put_f32;
using test::put_i32;
using test::put_u32;
using test::u32_at;

// Bones root, spine, tag_weapon; one surface of three vertices: the first on
// the root, the second half root and half spine, the third on the spine.
fx::SkeletonDef three_bones() {
    fx::SkeletonDef def;
    def.bones = {{"Root", -1}, {"spine", 0}, {"Tag_Weapon", 1}};
    fx::SkinSurfaceDef s;
    s.name = "Body";
    s.triangles = {{0, 1, 2}};
    s.vertices = {{{0, 0, 1}, 0.0f, 0.5f, {{0, 1.0f, {1, 2, 3}}}},
                  {{0, 0, 1}, 1.0f, 0.5f, {{0, 0.5f, {0, 0, 0}}, {1, 0.5f, {0, 0, 4}}}},
                  {{0, 0, 1}, 0.0f, 1.0f, {{1, 1.0f, {0, 0, 0}}}}};
    def.surfaces = {s};
    return def;
}

PatchBytes write(const fx::SkeletonDef& def) {
    auto bytes = fx::write_skeleton(def);
    EXPECT_TRUE(bytes) << bytes.error().full();
    return bytes ? *bytes : PatchBytes{};
}

// Offsets inside the generated file.
struct Layout {
    std::size_t surface, triangles, v0, v1, v2, collapse, end;
};
Layout layout_of(const PatchBytes& b) {
    Layout l;
    l.surface = u32_at(b, 84);
    l.triangles = l.surface + u32_at(b, l.surface + 80);
    l.v0 = l.surface + u32_at(b, l.surface + 84);
    l.v1 = l.v0 + 24 + 20;
    l.v2 = l.v1 + 24 + 40;
    l.collapse = l.surface + u32_at(b, l.surface + 88);
    l.end = b.size();
    return l;
}

TEST(Skeleton, ReadsBonesAndSkinnedSurfaces) {
    auto skeleton = parse_skeleton_file(write(three_bones()));
    ASSERT_TRUE(skeleton) << skeleton.error().full();
    ASSERT_EQ(skeleton->bones.size(), 3u);
    EXPECT_EQ(skeleton->bones[0].name, "Root");
    EXPECT_FALSE(skeleton->bones[0].parent);
    EXPECT_EQ(skeleton->bones[2].parent, 1u);
    ASSERT_EQ(skeleton->surfaces.size(), 1u);
    const SkinSurface& s = skeleton->surfaces[0];
    EXPECT_EQ(s.name, "body");
    EXPECT_EQ(s.triangles, (std::vector<std::uint16_t>{0, 1, 2}));
    ASSERT_EQ(s.vertices.size(), 3u);
    EXPECT_EQ(s.vertices[0].tex_coord, Vec2(0.0f, 0.5f));
    EXPECT_EQ(s.vertices[0].weights[0].offset, Vec3(1, 2, 3));
    EXPECT_EQ(s.vertices[1].weights.size(), 2u);
    EXPECT_EQ(s.vertices[1].weights[1].bone, 1u);
    EXPECT_EQ(tag_bone_tolerance_flags(*skeleton), (std::vector<bool>{false, false, true}));
}

TEST(Skeleton, WeightsNearOneAreRescaled) {
    struct Case {
        float first, second;
    };
    for (const Case c : {Case{0.5f, 0.495f}, Case{0.5f, 0.5005f}}) {
        PatchBytes bytes = write(three_bones());
        const Layout l = layout_of(bytes);
        put_f32(bytes, l.v1 + 24 + 4, c.first);
        put_f32(bytes, l.v1 + 24 + 20 + 4, c.second);
        auto skeleton = parse_skeleton_file(bytes);
        ASSERT_TRUE(skeleton) << skeleton.error().full();
        const auto& w = skeleton->surfaces[0].vertices[1].weights;
        const float sum = c.first + c.second;
        EXPECT_EQ(w[0].weight, c.first / sum);
        EXPECT_EQ(w[1].weight, c.second / sum);
    }
    PatchBytes bytes = write(three_bones());
    put_f32(bytes, layout_of(bytes).v0 + 24 + 4, 1.0005f);
    auto skeleton = parse_skeleton_file(bytes);
    ASSERT_TRUE(skeleton) << skeleton.error().full();
    EXPECT_EQ(skeleton->surfaces[0].vertices[0].weights[0].weight, 1.0f);
}

struct Fault {
    std::string what;
    std::function<void(PatchBytes&, const Layout&)> change;
    std::string message;
};

TEST(Skeleton, EveryFaultFailsWithItsMessage) {
    const PatchBytes base = write(three_bones());
    auto grow = [](PatchBytes& b, std::size_t by) {
        b.resize(b.size() + by);
        put_u32(b, 88, static_cast<std::uint32_t>(b.size()));
    };
    const Fault faults[] = {
        {"three bytes", [](PatchBytes& b, const Layout&) { b.resize(3); }, "Truncated model data"},
        {"magic", [](PatchBytes& b, const Layout&) { b[2] = 'X'; }, "Expected SKL version 2 or 3"},
        {"magic only", [](PatchBytes& b, const Layout&) { b.resize(5); }, "Truncated model data"},
        {"version", [](PatchBytes& b, const Layout&) { put_u32(b, 4, 4); }, "Expected SKL version 2 or 3"},
        {"short header", [](PatchBytes& b, const Layout&) { b.resize(91); }, "Truncated model data"},
        {"surfaces 257", [](PatchBytes& b, const Layout&) { put_i32(b, 72, 257); }, "Invalid model count/offset at 72: 257"},
        {"surfaces -1", [](PatchBytes& b, const Layout&) { put_i32(b, 72, -1); }, "Invalid model count/offset at 72: -1"},
        {"bones 201", [](PatchBytes& b, const Layout&) { put_i32(b, 76, 201); }, "Invalid model count/offset at 76: 201"},
        {"no surfaces", [](PatchBytes& b, const Layout&) { put_i32(b, 72, 0); }, "Empty skeleton"},
        {"no bones", [](PatchBytes& b, const Layout&) { put_i32(b, 76, 0); }, "Empty skeleton"},
        {"end", [](PatchBytes& b, const Layout&) { put_u32(b, 88, u32_at(b, 88) - 1); }, "SKL end offset mismatch"},
        {"bones early", [](PatchBytes& b, const Layout&) { put_u32(b, 80, 88); }, "Overlapping skeleton ranges"},
        {"bones late", [](PatchBytes& b, const Layout&) { put_u32(b, 80, 93); }, "Overlapping skeleton ranges"},
        {"parent self", [](PatchBytes& b, const Layout&) { put_i32(b, 92 + 72 * 2, 2); },
         "Invalid/cyclic bone parent 2 for 2"},
        {"parent -2", [](PatchBytes& b, const Layout&) { put_i32(b, 92 + 72, -2); }, "Invalid/cyclic bone parent -2 for 1"},
        {"bone name", [](PatchBytes& b, const Layout&) { std::fill_n(b.begin() + 92 + 8, 64, 'n'); },
         "Unterminated model name"},
        {"bone name utf8", [](PatchBytes& b, const Layout&) { b[92 + 8] = 0xFF; }, ""},
        {"surface magic", [](PatchBytes& b, const Layout& l) { b[l.surface] = 's'; }, "Invalid surface magic"},
        {"triangles early", [](PatchBytes& b, const Layout& l) { put_u32(b, l.surface + 80, 95); },
         "Invalid surface ranges for body"},
        {"no triangles", [](PatchBytes& b, const Layout& l) { put_u32(b, l.surface + 68, 0); },
         "Invalid surface ranges for body"},
        {"collapse short", [](PatchBytes& b, const Layout& l) { put_u32(b, l.surface + 92, u32_at(b, l.surface + 92) - 1); },
         "Invalid surface ranges for body"},
        {"index", [](PatchBytes& b, const Layout& l) { put_i32(b, l.triangles + 8, 3); },
         "Invalid model count/offset at " + std::to_string(layout_of(base).triangles + 8) + ": 3"},
        {"normal", [](PatchBytes& b, const Layout& l) { put_f32(b, l.v2 + 4, NAN); },
         "Non-finite model value at " + std::to_string(layout_of(base).v2 + 4)},
        {"zero weights", [](PatchBytes& b, const Layout& l) { put_i32(b, l.v0 + 20, 0); }, "Invalid vertex weights"},
        {"weights past payload", [](PatchBytes& b, const Layout& l) { put_i32(b, l.v2 + 20, 3); },
         "Invalid vertex weights"},
        {"weight bone", [](PatchBytes& b, const Layout& l) { put_i32(b, l.v0 + 24, 3); },
         "Invalid model count/offset at " + std::to_string(layout_of(base).v0 + 24) + ": 3"},
        {"weight 1.002", [](PatchBytes& b, const Layout& l) { put_f32(b, l.v0 + 28, 1.002f); }, "Invalid skin weight"},
        {"weight negative", [](PatchBytes& b, const Layout& l) { put_f32(b, l.v0 + 28, -0.001f); }, "Invalid skin weight"},
        {"offset", [](PatchBytes& b, const Layout& l) { put_f32(b, l.v0 + 32, -10000.0f); }, "Invalid skin weight"},
        {"sum", [](PatchBytes& b, const Layout& l) { put_f32(b, l.v1 + 24 + 20 + 4, 0.48f); },
         "Skin weights do not sum to one: 0.98"},
        {"payload", [&](PatchBytes& b, const Layout& l) {
             put_u32(b, l.surface + 88, u32_at(b, l.surface + 88) + 4);
             put_u32(b, l.surface + 92, u32_at(b, l.surface + 92) + 4);
             grow(b, 4);
         }, "Unexpected vertex payload size"},
        {"trailing", [&](PatchBytes& b, const Layout&) { grow(b, 4); }, "Unexpected trailing skeleton data"},
    };
    for (const auto& f : faults) {
        PatchBytes bytes = base;
        f.change(bytes, layout_of(base));
        auto skeleton = parse_skeleton_file(bytes);
        ASSERT_FALSE(skeleton) << f.what;
        if (!f.message.empty()) {
            EXPECT_EQ(skeleton.error().full(), f.message) << f.what;
        }
    }
}

}  // namespace
}  // namespace orr
