#include "render_fx/actor_materials.hpp"

#include <algorithm>

namespace orr {

namespace {

void set_effect_uniforms(platform::Gpu& gpu, const platform::Material& material, const ActorEffect& effect) {
    gpu.set_uniform(material, "Dissolve", effect.dissolve);
    gpu.set_uniform(material, "Ghost", effect.ghost ? 1.0f : 0.0f);
    gpu.set_uniform(material, "Power", effect.power);
}

}  // namespace

void use_model_effect_material(EffectFrame& frame, const platform::Material& material, const ActorEffect& effect) {
    frame.queue().appearance = EffectAppearance{effect.dissolve, effect.power, effect.ghost};
    set_effect_uniforms(frame.gpu(), material, effect);
}

void use_plain_model_material(EffectFrame& frame, const platform::Material& material) {
    use_model_effect_material(frame, material, ActorEffect{});
}

void draw_dissolving(EffectFrame& frame, const platform::Material& material, float x,
                     const std::function<void()>& draw) {
    const float dissolve = std::clamp(x, 0.0f, 1.0f);
    use_model_effect_material(frame, material, ActorEffect{dissolve, 0.0f, false});
    if (draw) draw();
    if (x != 0.0f) {
        frame.gpu().flush();
        use_plain_model_material(frame, material);
    }
}

void draw_dissolving_quad(EffectFrame& frame, const platform::Material& material, float x,
                          const platform::Texture* texture) {
    draw_dissolving(frame, material, x, [&] {
        std::vector<platform::Vertex> quad(4);
        const Vec3 corners[4] = {{-0.7f, -1.0f, 0.0f}, {0.7f, -1.0f, 0.0f}, {0.7f, 1.0f, 0.0f}, {-0.7f, 1.0f, 0.0f}};
        for (int i = 0; i < 4; ++i) quad[i].position = corners[i];
        const std::vector<std::uint16_t> indices = {0, 1, 2, 0, 2, 3};
        (void)frame.gpu().draw_vertices(quad, indices, platform::DrawState{nullptr, texture, glm::mat4(1.0f)});
    });
}

}  // namespace orr
