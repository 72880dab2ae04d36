#include <gtest/gtest.h>

#include "fixturepack/model.hpp"
#include "le.hpp"

namespace orr::fixturepack {
namespace {

using test::Le;
using test::rd_i32;
using test::slice;

TEST(Skeleton, MinimalFileGolden) {
    auto def = parse_skeleton_text("bone root -1\nsurface body\nvertex 0.5 0.25 0 1 1 2 3\ntriangle 0 0 0\n");
    ASSERT_TRUE(def) << def.error().full();
    auto out = write_skeleton(*def);
    ASSERT_TRUE(out) << out.error().full();
    ASSERT_EQ(out->size(), 320u);
    Le h;
    h.s("SKL ", 4).i(3).z(64).i(1).i(1).i(92).i(164).i(320);
    EXPECT_EQ(slice(*out, 0, 92), h.b);
    Le bone;
    bone.i(-1).i(0).s("root", 64);
    EXPECT_EQ(slice(*out, 92, 72), bone.b);
    Le surface;
    surface.s("SKL ", 4).s("body", 64).i(1).i(1).i(0).i(96).i(108).i(152).i(156);
    surface.i(0).i(0).i(0);                                  // triangle
    surface.f(0).f(0).f(1).f(0.5f).f(0.25f).i(1);            // normal, s, t, one weight
    surface.i(0).f(1).f(1).f(2).f(3);                        // bone 0, weight 1, offset
    surface.i(0);                                            // collapse map
    EXPECT_EQ(slice(*out, 164, 156), surface.b);
}

TEST(Skeleton, RefusesWhatAStrictReaderRefuses) {
    const char* bad[] = {
        "",                                                                      // no bones
        "bone a 0\nsurface s\nvertex 0 0 0 1 0 0 0\ntriangle 0 0 0\n",           // parent not before
        "bone a -1\n",                                                           // no surface
        "bone a -1\nsurface s\nvertex 0 0 0 1 0 0 0\n",                          // no triangle
        "bone a -1\nsurface s\nvertex 0 0 0 0.5 0 0 0\ntriangle 0 0 0\n",        // weights sum 0.5
        "bone a -1\nsurface s\nvertex 0 0 1 1 0 0 0\ntriangle 0 0 0\n",          // bone 1 missing
        "bone a -1\nsurface s\nvertex 0 0 0 1 0 0 0\ntriangle 0 0 1\n",          // index out of range
        "bone a -1\nsurface s\nvertex 0 0 0 1 0 0 20000\ntriangle 0 0 0\n",      // offset too large
    };
    for (const char* text : bad) {
        auto def = parse_skeleton_text(text);
        EXPECT_FALSE(def && write_skeleton(*def)) << text;
    }
}

TEST(Animation, MinimalVersion2And3Golden) {
    auto v2 = write_skeletal_animation(parse_animation_text("version 2\nframe_time 0.05\nbounds -1 -1 -1 1 1 1\n"
                                                            "frame\npose 0 0 0 1 1 2 3\n").value());
    ASSERT_TRUE(v2) << v2.error().full();
    ASSERT_EQ(v2->size(), 180u);
    EXPECT_EQ(rd_i32(*v2, 72), 1);
    EXPECT_EQ(rd_i32(*v2, 76), 1);
    EXPECT_EQ(test::rd_f32(*v2, 80), 0.05f);
    EXPECT_EQ(test::rd_f32(*v2, 84), 0.05f);
    EXPECT_EQ(rd_i32(*v2, 104), 112);
    Le frame2;
    frame2.f(-1).f(-1).f(-1).f(1).f(1).f(1).f(0).f(0).f(0).f(0);
    frame2.f(-0.0f).f(-0.0f).f(-0.0f).f(1).f(1).f(2).f(3);
    EXPECT_EQ(slice(*v2, 112, 68), frame2.b);

    // Version 3 keeps (-q0, -q1, -q2, q3) / 32767: a kept (1, 0, 0, 0) is stored q0 = -32767.
    auto v3 = write_skeletal_animation(parse_animation_text("version 3\nframe_time 0.05\nframe 4 0 0\n"
                                                            "pose 1 0 0 0 0.5 -1 2\n").value());
    ASSERT_TRUE(v3) << v3.error().full();
    ASSERT_EQ(v3->size(), 164u);
    EXPECT_EQ(rd_i32(*v3, 76), 1);
    EXPECT_EQ(rd_i32(*v3, 80), 1);
    EXPECT_EQ(test::rd_f32(*v3, 92), 4.0f);  // total movement
    EXPECT_EQ(rd_i32(*v3, 104), 108);
    const Bytes bone = {0x01, 0x80, 0, 0, 0, 0, 0, 0, 32, 0, 0xC0, 0xFF, 128, 0, 0, 0};
    EXPECT_EQ(slice(*v3, 108 + 40, 16), bone);
}

TEST(Animation, RefusesBadSources) {
    const char* bad[] = {
        "version 4\nframe\npose 0 0 0 1 0 0 0\n",
        "frame_time 2\nframe\npose 0 0 0 1 0 0 0\n",
        "bounds 1 0 0 0 1 1\nframe\npose 0 0 0 1 0 0 0\n",
        "frame\npose 0 0 0 1 0 0 0\nframe\n",                   // second frame lacks its pose
        "frame\npose 0 0 0 0 0 0 0\n",                         // no rotation
        "version 3\nframe\npose 0 0 0 1 1000 0 0\n",           // 64000 does not fit 16 bits
        "pose 0 0 0 1 0 0 0\n",
    };
    for (const char* text : bad) {
        auto def = parse_animation_text(text);
        EXPECT_FALSE(def && write_skeletal_animation(*def)) << text;
    }
}

TEST(Tan, MinimalFilesGolden) {
    auto tag_only = write_tan(parse_tan_text("frames 1\nframe_time 0.1\ntag tag_weapon\n").value());
    ASSERT_TRUE(tag_only) << tag_only.error().full();
    ASSERT_EQ(tag_only->size(), 356u);
    EXPECT_EQ(rd_i32(*tag_only, 100), 176);
    EXPECT_EQ(rd_i32(*tag_only, 104), 356);
    EXPECT_EQ(rd_i32(*tag_only, 108), 244);
    EXPECT_EQ(rd_i32(*tag_only, 172), 356);

    auto one = write_tan(parse_tan_text("frames 1\nframe_time 0.1\nsurface body\n"
                                        "vertex 0 0 0 0 0\nvertex 1 0 1 0 0\nvertex 0 1 0 1 0\ntriangle 0 1 2\n").value());
    ASSERT_TRUE(one) << one.error().full();
    ASSERT_EQ(one->size(), 420u);
    Le h;
    h.s("TAN ", 4).i(2).z(64).i(1).i(0).i(1).f(0.1f).z(12).i(176).i(244).z(64).i(420);
    EXPECT_EQ(slice(*one, 0, 176), h.b);
    Le frame;  // bounds (0,0,0)-(1,1,0), grid 1/65535, offset at the minimum, frame time
    frame.f(0).f(0).f(0).f(1).f(1).f(0).f(1.0f / 65535.0f).f(1.0f / 65535.0f).f(0).f(0).f(0).f(0).z(16).f(0.1f);
    EXPECT_EQ(slice(*one, 176, 68), frame.b);
    Le surf;
    surf.s("TAN ", 4).s("body", 64).i(1).i(3).i(3).i(1).i(104).i(116).i(128).i(152).i(176);
    EXPECT_EQ(slice(*one, 244, 104), surf.b);
    // Vertex 1 at (1, 0, 0) is the top of the grid on x.
    EXPECT_EQ(slice(*one, 244 + 152 + 8, 8), (Bytes{0xFF, 0xFF, 0, 0, 0, 0, 0, 0}));
}

TEST(Tan, RefusesBadSources) {
    const char* bad[] = {
        "frames 0\ntag t\n",
        "frames 1\n",  // neither tag nor surface
        "frames 1\nframe_time 0\ntag t\n",
        "frames 1\nsurface s\nvertex 0 0 0 0 0\ntriangle 0 0 1\n",
        "frames 2\nsurface s\nvertex 0 0 0 0 0\ntriangle 0 0 0\n",  // one position for two frames
    };
    for (const char* text : bad) {
        auto def = parse_tan_text(text);
        EXPECT_FALSE(def && write_tan(*def)) << text;
    }
}

}  // namespace
}  // namespace orr::fixturepack
