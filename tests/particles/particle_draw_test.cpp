#include <gtest/gtest.h>

#include "particles/particle_draw.hpp"
#include "platform/headless.hpp"
#include "test_support.hpp"

namespace orr {
namespace {

using test::make_emitter;

ParticleSystem quad_system(EmitterDeclaration d, std::size_t frames, float frame_rate, Particle p) {
    ParticleSystem s;
    s.emitters.push_back(make_emitter(std::move(d), frames));
    auto art = std::make_shared<EmitterArt>(*s.emitters[0].art);
    art->sprite.anim_frequency = frame_rate;
    s.emitters[0].art = art;
    s.particles.push_back(p);
    return s;
}

TEST(ParticleDraw, QuadGolden) {
    EmitterDeclaration d;
    d.colour = Vec3(1.0f, 0.999f, 0.0f);
    d.alpha = 1.0f;
    Particle p;
    p.position = Vec3(0, 0, 100);
    p.size = 2.0f;
    p.age = 0.5f;
    p.lifetime = 1.0f;
    const ParticleSystem s = quad_system(d, 1, 0.0f, p);
    // Facing straight up: right (1, 0, 0), up (0, -1, 0).
    const auto quad = build_particle_quad(s, 0, Vec3(0, 0, 0), Vec3(0, 0, 1));
    ASSERT_TRUE(quad);
    const Vec3 expected[4] = {{-2, 2, 100}, {2, 2, 100}, {2, -2, 100}, {-2, -2, 100}};
    const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(quad->vertices[k].position, expected[k]) << k;
        EXPECT_EQ(quad->vertices[k].texcoord, uv[k]) << k;
        EXPECT_EQ(quad->vertices[k].color[0], 255) << k;
        EXPECT_EQ(quad->vertices[k].color[1], 254) << k;
        EXPECT_EQ(quad->vertices[k].color[2], 0) << k;
        EXPECT_EQ(quad->vertices[k].color[3], 255) << k;
        EXPECT_EQ(quad->vertices[k].normal, glm::vec4(0.0f));
    }
    EXPECT_EQ(quad->kind, 1);
    EXPECT_EQ(PARTICLE_QUAD_INDICES, (std::array<std::uint16_t, 6>{0, 1, 2, 0, 2, 3}));
}

TEST(ParticleDraw, Opacity) {
    struct Case {
        const char* name;
        float camera_distance, age, fade_in, alpha;
        bool fade_out;
        std::uint8_t byte;
    };
    const Case cases[] = {
        {"age 0, no fade-in: transparent", 100, 0.0f, 0.0f, 1.0f, false, 0},
        {"after 0.02 s: opaque", 100, 0.02f, 0.0f, 1.0f, false, 255},
        {"14 units: half", 14, 1.0f, 0.0f, 1.0f, false, 127},
        {"28 units: full", 28, 1.0f, 0.0f, 1.0f, false, 255},
        {"fade-in halfway", 100, 0.5f, 1.0f, 1.0f, false, 127},
        {"alpha", 100, 1.0f, 0.0f, 0.5f, false, 127},
        {"fade-out at a quarter of life", 100, 0.5f, 0.0f, 1.0f, true, 191},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmitterDeclaration d;
        d.fade_in = c.fade_in;
        d.alpha = c.alpha;
        d.fade_out = c.fade_out;
        Particle p;
        p.position = Vec3(c.camera_distance, 0, 0);
        p.age = c.age;
        p.lifetime = 2.0f;
        p.size = 1.0f;
        const auto quad = build_particle_quad(quad_system(d, 1, 0.0f, p), 0, Vec3(0.0f), Vec3(1, 0, 0));
        ASSERT_TRUE(quad);
        EXPECT_EQ(quad->vertices[0].color[3], c.byte);
    }
}

TEST(ParticleDraw, FramesAxesAndSize) {
    Particle p;
    p.position = Vec3(50, 0, 0);
    p.lifetime = 10.0f;
    p.size = 1.0f;
    EmitterDeclaration d;
    // 8 frames at 10 per second: frame 3 at 0.35 s, 0 again at 0.8 s.
    ParticleSystem s = quad_system(d, 8, 10.0f, p);
    for (auto [age, frame] : {std::pair{0.35f, 3u}, {0.8f, 0u}, {-1.0f, 0u}}) {
        s.particles[0].age = age;
        const auto quad = build_particle_quad(s, 0, Vec3(0.0f), Vec3(1, 0, 0));
        ASSERT_TRUE(quad);
        EXPECT_EQ(quad->texture, s.emitters[0].art->frames[frame]);
    }
    // A frame index with no loaded texture queues nothing.
    auto art = std::make_shared<EmitterArt>(*s.emitters[0].art);
    art->frames.resize(2);
    s.emitters[0].art = art;
    s.particles[0].age = 0.35f;
    EXPECT_FALSE(build_particle_quad(s, 0, Vec3(0.0f), Vec3(1, 0, 0)));

    // A zero facing vector collapses the quad onto the right axis.
    ParticleSystem z = quad_system(d, 1, 0.0f, p);
    const auto line = build_particle_quad(z, 0, Vec3(0.0f), Vec3(0.0f));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->vertices[0].position, Vec3(49, 0, 0));
    EXPECT_EQ(line->vertices[2].position, Vec3(51, 0, 0));

    // Size rate -1 shrinks to nothing after one second and stays there.
    EmitterDeclaration shrinking;
    shrinking.size_rate = -1.0f;
    for (float age : {1.0f, 3.0f}) {
        p.age = age;
        const auto q = build_particle_quad(quad_system(shrinking, 1, 0.0f, p), 0, Vec3(0.0f), Vec3(1, 0, 0));
        ASSERT_TRUE(q);
        EXPECT_EQ(q->vertices[0].position, q->vertices[2].position);
    }
}

TEST(ParticleDraw, MaterialsBuiltOnceAndQueuedByKind) {
    platform::NullGpu gpu;
    ParticleGraphics graphics(gpu);
    const auto a = graphics.particle_materials();
    ASSERT_TRUE(a);
    ASSERT_EQ(a->size(), 2u);
    EXPECT_EQ(graphics.particle_materials().value(), *a);
    EXPECT_NE((*a)[0], (*a)[1]);
    const auto burst = graphics.burst_material();
    ASSERT_TRUE(burst);
    EXPECT_EQ(graphics.burst_material().value(), *burst);
    EXPECT_NE(particle_fragment_source().find("fogged"), std::string::npos);
    EXPECT_EQ(particle_fragment_source().find("// FOG"), std::string::npos);

    EffectFrame frame(gpu);
    EmitterDeclaration d;
    Particle p;
    p.position = Vec3(40, 0, 0);
    p.size = 1.0f;
    p.lifetime = 1.0f;
    ParticleSystem s = quad_system(d, 1, 0.0f, p);
    s.emitters[0].additive = 1;
    s.materials = *a;
    begin_effect_frame(frame, Vec3(0.0f), Vec3(1, 0, 0), 0.0f, FogState{}, false);
    queue_particle_quad(frame, s, 0, Vec3(0.0f), Vec3(1, 0, 0));
    ASSERT_EQ(frame.queue().batches.size(), 1u);
    EXPECT_EQ(frame.queue().batches[0][0].material, (*a)[1]);
    EXPECT_EQ(frame.queue().batches[0][0].mesh.indices.size(), 6u);
}

}  // namespace
}  // namespace orr
