// The swimmer's art: the warning clip's header, the tags, when the shell is
// worn and when the breath warning runs, and the shell drawn at the back tag.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/headless.hpp"
#include "water_art/breath_art.hpp"

namespace orr {
namespace {

std::vector<std::uint8_t> tan_header(std::uint32_t version, std::uint32_t frames, float total, std::size_t size = 88) {
    std::vector<std::uint8_t> b(size, 0);
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            if (at + static_cast<std::size_t>(i) < b.size()) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    std::memcpy(b.data(), "TAN ", std::min<std::size_t>(4, size));
    put(4, version);
    put(72, frames);
    std::uint32_t raw = 0;
    std::memcpy(&raw, &total, sizeof raw);
    put(84, raw);
    return b;
}

TEST(BreathTimer, HeaderChecksInOrder) {
    std::vector<std::uint8_t> wrong_magic = tan_header(2, 10, 1.0f);
    wrong_magic[0] = 'X';
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* error;  // empty: passes
    } cases[] = {
        {"three bytes", tan_header(2, 10, 1.0f, 3), "Truncated model data"},
        {"not a TAN model", wrong_magic, "Invalid breath timer"},
        {"no version", tan_header(2, 10, 1.0f, 7), "Truncated model data"},
        {"version 3", tan_header(3, 10, 1.0f), "Invalid breath timer"},
        {"no frame count", tan_header(2, 10, 1.0f, 75), "Truncated model data"},
        {"too many frames", tan_header(2, 10001, 1.0f), "Invalid model count/offset at 72: 10001"},
        {"no total time", tan_header(2, 10, 1.0f, 87), "Truncated model data"},
        {"infinite total", tan_header(2, 10, INFINITY), "Non-finite model value at 84"},
        {"no frames", tan_header(2, 0, 1.0f), "Invalid breath timing"},
        {"two seconds a frame", tan_header(2, 10, 20.0f), "Invalid breath timing"},
        {"too quick", tan_header(2, 10000, 1.0f), "Invalid breath timing"},
        {"sound", tan_header(2, 10, 1.0f), ""},
    };
    for (const auto& c : cases) {
        const auto timing = check_breath_timer(c.bytes);
        EXPECT_EQ(timing ? std::string() : timing.error().full(), c.error) << c.name;
    }
    const BreathTiming timing = check_breath_timer(tan_header(2, 10, 1.0f)).value();
    EXPECT_EQ(timing.clip_length, 1.0f);
    EXPECT_EQ(timing.frame_time, 0.1f);
}

const float H = std::numbers::sqrt2_v<float> / 2.0f;  // a quarter turn about z

TEST(BreathTags, FoundByNameAndPosedWithTheCharacter) {
    const std::vector<ModelTag> tags = {{"tag_back", Transform{QUAT_IDENTITY, Vec3(1, 0, 0)}},
                                        {"tag_mouth", Transform{quat_xyzw(0, 0, H, H), Vec3(0, 0, 5)}},
                                        {"tag_back", Transform{}}};
    EXPECT_EQ(find_tag_index(tags, "tag_back").value(), 0u);
    EXPECT_EQ(find_tag_index(tags, "tag_mouth").value(), 1u);
    const auto missing = find_tag_index(std::span(tags).first(1), "tag_mouth");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().full(), "Missing swimming attachment tag_mouth");

    const Transform pose{quat_xyzw(0, 0, H, H), Vec3(10, 0, 0)};
    const Transform back = tag_world_transform(pose, tags, 0, 2.0f);
    EXPECT_NEAR(back.translation.x, 10.0f, 1e-5f);
    EXPECT_NEAR(back.translation.y, 2.0f, 1e-5f);
    const Transform mouth = tag_world_transform(pose, tags, 1, 1.0f);
    EXPECT_NEAR(mouth.rotation.z, 1.0f, 1e-5f);  // two quarter turns: a half turn
    EXPECT_NEAR(mouth.translation.z, 5.0f, 1e-5f);
}

Player swimmer(bool shell, std::uint8_t level, LiquidKind kind, double submerged) {
    Player p;
    p.breath.shell = shell;
    p.breath.submerged = submerged;
    p.immersion.level = level;
    p.immersion.kind = kind;
    return p;
}

TEST(BreathArtUpdate, WarningAfterTheThresholdAndTheShellWhenWaistDeep) {
    const struct {
        const char* name;
        Player player;
        bool warning;
        float warning_time;
        bool shell_visible;
    } cases[] = {
        {"under 3.7 s", swimmer(false, 3, LiquidKind::Water, 3.7), false, 0.0f, false},
        {"under 3.75 s", swimmer(false, 3, LiquidKind::Water, 3.75), true, 0.0f, false},
        {"under 5 s", swimmer(false, 3, LiquidKind::Water, 5.0), true, 1.25f, false},
        {"shell, 14.9 s", swimmer(true, 3, LiquidKind::Water, 14.9), false, 0.0f, true},
        {"shell, 15 s", swimmer(true, 3, LiquidKind::Water, 15.0), true, 0.0f, true},
        {"head out", swimmer(false, 2, LiquidKind::Water, 9.0), false, 0.0f, false},
        {"shell waist-deep in slime", swimmer(true, 2, LiquidKind::Slime, 0.0), false, 0.0f, true},
        {"shell in lava", swimmer(true, 3, LiquidKind::Lava, 0.0), false, 0.0f, false},
        {"shell, feet wet", swimmer(true, 1, LiquidKind::Water, 0.0), false, 0.0f, false},
    };
    for (const auto& c : cases) {
        BreathArt art;
        update_breath_art(art, c.player);
        EXPECT_EQ(art.warning, c.warning) << c.name;
        if (c.warning) EXPECT_NEAR(art.warning_time, c.warning_time, 1e-6f) << c.name;
        EXPECT_EQ(art.shell_visible, c.shell_visible) << c.name;
    }
    // Surfacing ends a warning and restarts the bubbles from nothing, their
    // emitters kept; a quiet update leaves them alone.
    BreathArt art;
    art.bubbles.emitters.resize(1);
    update_breath_art(art, swimmer(false, 3, LiquidKind::Water, 4.0));
    ASSERT_TRUE(art.warning);
    art.bubbles.particles.resize(3);
    art.bubbles.last_time = 0.25f;
    update_breath_art(art, swimmer(false, 2, LiquidKind::Water, 4.0));
    EXPECT_FALSE(art.warning);
    EXPECT_TRUE(art.bubbles.particles.empty());
    EXPECT_EQ(art.bubbles.last_time, 0.0f);
    EXPECT_EQ(art.bubbles.emitters.size(), 1u);
    art.bubbles.particles.resize(2);
    update_breath_art(art, swimmer(false, 2, LiquidKind::Water, 4.0));
    EXPECT_EQ(art.bubbles.particles.size(), 2u);
}

TEST(BreathArtDraw, TheShellIsDrawnAtTheBackTagOnlyWhenWorn) {
    platform::NullGpu gpu;
    EffectFrame frame(gpu);
    BreathArt art;
    DecorationModel description;
    DecorationSurface surface;
    surface.texcoords = {{0, 0}, {1, 0}, {0, 1}};
    surface.triangles = {0, 1, 2};
    surface.frames = std::make_shared<const VertexFrames>(VertexFrames{{Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)}});
    description.surfaces.push_back(std::move(surface));
    art.shell = new_prop_model(std::move(description), 0.1f, 1.0f);
    const std::vector<ModelTag> tags = {{"tag_back", Transform{QUAT_IDENTITY, Vec3(0, 0, 30)}}};
    set_water_view(art, FogState{}, Vec3(1, 2, 3));
    EXPECT_EQ(art.eye, Vec3(1, 2, 3));

    begin_effect_frame(frame, Vec3(0, -100, 0), Vec3(0, 1, 0), 0.0f, FogState{}, false);
    frame.entity_opacity = 0.5f;  // queued, so the posed mesh can be looked at
    draw_breath_art(frame, art, tags, Transform{QUAT_IDENTITY, Vec3(100, 0, 0)}, 2.0f, 0.0f, false);
    EXPECT_TRUE(frame.queue().batches.empty());
    art.shell_visible = true;
    draw_breath_art(frame, art, tags, Transform{QUAT_IDENTITY, Vec3(100, 0, 0)}, 2.0f, 0.0f, false);
    ASSERT_EQ(frame.queue().batches.size(), 1u);
    // The back tag at 30 x 2 above the pose; the shell scaled by 2.
    EXPECT_EQ(frame.queue().batches[0][0].mesh.vertices[1].position, Vec3(102, 0, 60));
}

}  // namespace
}  // namespace orr
