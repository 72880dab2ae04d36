#include "render_fx/effect_model.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/float.hpp"
#include "render/world_draw.hpp"

namespace orr {

namespace {

constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;

Vec3 unit_or_zero(Vec3 v) {
    const float inverse = 1.0f / length3(v);
    if (inverse == 0.0f || !std::isfinite(inverse)) return Vec3(0.0f);
    return v * inverse;
}

std::uint8_t alpha_byte(float a, float opacity) {
    return saturating_cast<std::uint8_t>(std::clamp(std::clamp(a, 0.0f, 1.0f) * 255.0f * opacity, 0.0f, 255.0f));
}

}  // namespace

Vec2 effect_stage_texcoords(const MaterialStage& stage, Vec2 uv, Vec3 position, Vec3 normal, Vec3 eye, float time) {
    if (stage.tc_vectors) {
        const auto& t = *stage.tc_vectors;
        uv = Vec2(dot3(position, Vec3(t[0], t[1], t[2])), dot3(position, Vec3(t[3], t[4], t[5])));
    } else if (stage.tc_environment) {
        const Vec3 d = unit_or_zero(eye - position);
        const Vec3 r = 2.0f * dot3(normal, d) * normal - d;
        uv = Vec2(0.5f + 0.5f * r.y, 0.5f - 0.5f * r.z);
    }
    for (const auto& mod : stage.tex_mods) {
        if (const auto* af = std::get_if<tex_mod::Affine>(&mod)) {
            const auto& m = af->values;
            uv = Vec2(m[0] * uv.x + m[1] * uv.y + m[4], m[2] * uv.x + m[3] * uv.y + m[5]);
        } else if (const auto* s = std::get_if<tex_mod::Scale>(&mod)) {
            uv = Vec2(s->s * uv.x, s->t * uv.y);
        } else if (const auto* sc = std::get_if<tex_mod::Scroll>(&mod)) {
            uv = Vec2(uv.x + sc->s * time, uv.y + sc->t * time);
        } else if (const auto* r = std::get_if<tex_mod::Rotate>(&mod)) {
            const float a = -r->degrees_per_second * time * std::numbers::pi_v<float> / 180.0f;
            const float c = std::cos(a), sn = std::sin(a);
            uv = Vec2(0.5f + c * (uv.x - 0.5f) - sn * (uv.y - 0.5f), 0.5f + sn * (uv.x - 0.5f) + c * (uv.y - 0.5f));
        } else if (const auto* tu = std::get_if<tex_mod::Turb>(&mod)) {
            const float q = tu->phase + tu->frequency * time;
            uv = Vec2(uv.x + tu->amplitude * std::sin(TWO_PI * ((position.x + position.z) / 1024.0f + q)),
                      uv.y + tu->amplitude * std::sin(TWO_PI * (position.y / 1024.0f + q)));
        } else if (const auto* st = std::get_if<tex_mod::Stretch>(&mod)) {
            const float w = std::max(std::fabs(evaluate_wave(st->wave, time)), 0.01f);
            uv = Vec2(0.5f + (uv.x - 0.5f) / w, 0.5f + (uv.y - 0.5f) / w);
        }
    }
    return uv;
}

std::size_t effect_texture_frame(float frame_rate, std::size_t frames, float time) {
    if (frames == 0) return 0;
    return static_cast<std::size_t>(saturating_cast<std::uint64_t>(frame_rate * std::max(time, 0.0f)) % frames);
}

float effect_layer_fade(const MaterialStage& stage, float opacity) {
    switch (stage.blend) {
        case BlendMode::Filter: return 1.0f - opacity;
        case BlendMode::DoubleFilter: return opacity - 1.0f;
        case BlendMode::Factors: {
            const auto s = static_cast<int>(stage.blend_src), d = static_cast<int>(stage.blend_dst);
            if (s == 4 && d == 0) return 1.0f - opacity;
            if (s == 4 && d == 2) return opacity - 1.0f;
            if (s == 0 && d == 2) return 1.0f - opacity;
            return 0.0f;
        }
        default: return 0.0f;
    }
}

void draw_effect_model(EffectFrame& frame, const EffectMeshData& mesh, bool own_clock, float time, float opacity) {
    TranslucencyQueue& q = frame.queue();
    if (!q.collecting) {
        platform::DrawState state{nullptr, mesh.texture.get(), glm::mat4(1.0f)};
        (void)frame.gpu().draw_vertices(mesh.vertices, mesh.indices, state);
        return;
    }
    const std::shared_ptr<const StageTextureSet> stages = mesh.texture ? find_stage_textures(mesh.texture->id()) : nullptr;
    const EffectAppearance appearance = q.appearance;
    const float t = own_clock ? time : q.effect_time;
    const bool forced = opacity < 1.0f && !own_clock;
    std::vector<TranslucentItem> items;
    if (stages) {
        for (const auto& [stage, textures] : stages->stages) {
            EffectMeshData copy{mesh.vertices, mesh.indices, nullptr};
            if (!textures.empty()) copy.texture = textures[effect_texture_frame(stage.anim_frequency, textures.size(), t)];
            for (platform::Vertex& v : copy.vertices) {
                const Vec3 n = unit_or_zero(Vec3(v.normal));
                v.texcoord = effect_stage_texcoords(stage, v.texcoord, v.position, n, q.eye, t);
                float a = stage.alpha_vertex ? static_cast<float>(v.color[3]) / 255.0f : 1.0f;
                if (stage.alpha_dot) {
                    float k = std::min(std::fabs(dot3(unit_or_zero(q.eye - v.position), n)), 1.0f);
                    if (stage.alpha_one_minus_dot) k = 1.0f - k;
                    a *= (*stage.alpha_dot)[0] + ((*stage.alpha_dot)[1] - (*stage.alpha_dot)[0]) * k;
                }
                v.color[3] = alpha_byte(a, opacity);
            }
            MaterialStage look = stage;
            if (forced) {
                if (look.blend == BlendMode::Opaque) look.blend = BlendMode::Alpha;
                look.alpha_test = AlphaTest::None;
                look.depth_write = false;
                look.depth_equal = false;
            }
            auto item = build_translucent_item(frame, std::move(copy), look, true, true, appearance, t);
            if (!item) continue;
            item->layer_fade = effect_layer_fade(stage, opacity);
            items.push_back(std::move(*item));
        }
        submit_effect_items(frame, std::move(items), forced || stages->translucent);
        return;
    }
    EffectMeshData copy{mesh.vertices, mesh.indices, mesh.texture};
    for (platform::Vertex& v : copy.vertices)
        v.color[3] = saturating_cast<std::uint8_t>(std::clamp(static_cast<float>(v.color[3]) * opacity, 0.0f, 255.0f));
    MaterialStage plain;
    plain.blend = opacity < 1.0f ? BlendMode::Alpha : BlendMode::Opaque;
    plain.alpha_test = opacity >= 1.0f ? AlphaTest::Cutout : AlphaTest::None;
    auto item = build_translucent_item(frame, std::move(copy), plain, true, true, appearance, q.effect_time);
    if (!item) return;
    std::vector<TranslucentItem> one;
    one.push_back(std::move(*item));
    submit_effect_items(frame, std::move(one), opacity < 1.0f);
}

void draw_effect_model_with_opacity(EffectFrame& frame, const EffectMeshData& mesh) {
    draw_effect_model(frame, mesh, false, 0.0f, frame.entity_opacity);
}

float power_aura_strength(float elapsed, float remaining) {
    auto smooth = [](float x) { return x * x * (3.0f - 2.0f * x); };
    return smooth(std::clamp((elapsed - 7.0f) / 0.4f, 0.0f, 1.0f)) * smooth(std::clamp(remaining / 0.4f, 0.0f, 1.0f));
}

void queue_power_aura(EffectFrame& frame, const PowerAura& aura, const EffectMeshData& mesh, PowerAuraState state) {
    if (!frame.queue().collecting || state.flag == 2 || state.flag % 2 == 1) return;
    const float g = power_aura_strength(state.elapsed, aura.remaining);
    if (!(g > 0.0f)) return;
    EffectMeshData copy{mesh.vertices, mesh.indices, aura.texture};
    for (platform::Vertex& v : copy.vertices) {
        const Vec3 n = unit_or_zero(Vec3(v.normal));
        for (const MaterialDeform& d : aura.deforms) v.position = deform_vertex(d, v.position, n, v.texcoord, state.elapsed);
        v.texcoord = effect_stage_texcoords(aura.stage, v.texcoord, v.position, n, aura.eye, state.elapsed);
        v.color[0] = v.color[1] = v.color[2] = v.color[3] = 255;
    }
    auto item = build_frame_translucent_item(frame, std::move(copy), aura.stage, true, false, EffectAppearance{});
    if (!item) return;
    item->gain *= g;
    TranslucentBatch batch;
    batch.push_back(std::move(*item));
    queue_translucent_batches(frame, std::move(batch));
}

void queue_overlay_layer(EffectFrame& frame, const EffectMeshData& mesh, const EffectTexture& texture, float alpha) {
    if (!frame.queue().collecting || !(alpha > 0.0f) || !(alpha < 1.0f)) return;
    MaterialStage layer;
    layer.blend = BlendMode::Alpha;
    layer.depth_equal = true;
    auto item = build_frame_translucent_item(frame, EffectMeshData{mesh.vertices, mesh.indices, texture}, layer, true,
                                             true, EffectAppearance{});
    if (!item) return;
    item->gain.w *= alpha;
    TranslucentBatch batch;
    batch.push_back(std::move(*item));
    queue_translucent_batches(frame, std::move(batch));
}

float fading_model_fade(float time, float start) {
    const float x = std::clamp((time - start) / 10.0f, 0.0f, 1.0f);
    return 1.0f - x * x * (3.0f - 2.0f * x);
}

void draw_fading_layered_model(EffectFrame& frame, FadingLayeredModel& model, float time, Vec3 eye,
                               const Transform& placement, const std::function<void(float)>& update_emitters) {
    if (!(time >= 0.0f && time < FADING_MODEL_END)) return;
    if (frame.queue().collecting) {
        const float fade = fading_model_fade(time, model.start);
        const auto meshes = animate_vertex_model(model.model, placement, 1.0f, frame.queue().fullbright, time, false);
        for (const PropMesh& mesh : meshes) {
            TranslucentBatch batch;
            for (const ModelLayer& layer : model.layers) {
                EffectMeshData copy{mesh.vertices, mesh.indices, layer.texture};
                for (platform::Vertex& v : copy.vertices)
                    v.texcoord = effect_stage_texcoords(layer.stage, v.texcoord, v.position, unit_or_zero(Vec3(v.normal)),
                                                        eye, time);
                MaterialStage look = layer.stage;
                if (look.blend == BlendMode::Opaque) look.blend = BlendMode::Alpha;
                auto item = build_frame_translucent_item(frame, std::move(copy), look, true, true, EffectAppearance{});
                if (!item) continue;
                if (look.blend == BlendMode::Add) item->gain = Vec4(Vec3(item->gain) * fade, item->gain.w);
                item->gain.w *= fade;
                batch.push_back(std::move(*item));
            }
            if (!batch.empty()) queue_translucent_batches(frame, std::move(batch));
        }
    }
    if (update_emitters) update_emitters(time);
}

}  // namespace orr
