#include "render_fx/translucency.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/float.hpp"
#include "environment/fog_uniforms.hpp"
#include "lighting/lighting.hpp"
#include "render/world_draw.hpp"

namespace orr {

namespace {

std::uint8_t colour_byte(float v) { return saturating_cast<std::uint8_t>(std::clamp(v * 255.0f, 0.0f, 255.0f)); }

float flag(bool b) { return b ? 1.0f : 0.0f; }

// Equal when every compared float is equal (NaN never is).
bool same_draw_state(const TranslucentItem& a, const TranslucentItem& b) {
    return a.material == b.material && a.mesh.texture == b.mesh.texture && a.lit == b.lit &&
           a.clamp_uv == b.clamp_uv && a.cutout == b.cutout && a.cutout_reference == b.cutout_reference &&
           a.gain.x == b.gain.x && a.gain.y == b.gain.y && a.gain.z == b.gain.z && a.gain.w == b.gain.w &&
           a.fog_mode == b.fog_mode && a.fx_model == b.fx_model && a.appearance.dissolve == b.appearance.dissolve &&
           a.appearance.ghost == b.appearance.ghost && a.appearance.power == b.appearance.power &&
           a.layer_fade == b.layer_fade;
}

bool outside_one_plane(const glm::vec4 (&p)[3]) {
    auto all = [&](auto test) { return test(p[0]) && test(p[1]) && test(p[2]); };
    return all([](const glm::vec4& v) { return v.x < -v.w; }) || all([](const glm::vec4& v) { return v.x > v.w; }) ||
           all([](const glm::vec4& v) { return v.y < -v.w; }) || all([](const glm::vec4& v) { return v.y > v.w; }) ||
           all([](const glm::vec4& v) { return v.z < -v.w; }) || all([](const glm::vec4& v) { return v.z > v.w; });
}

MaterialStage default_stage(EffectBlend blend) {
    MaterialStage stage;
    stage.blend = blend.mode == BlendMode::Add ? BlendMode::AlphaAdd : blend.mode;
    stage.blend_src = blend.src;
    stage.blend_dst = blend.dst;
    return stage;
}

// The mesh drawn at once with the shell's own material, for draws outside a frame.
void draw_plain(EffectFrame& frame, const EffectMeshData& mesh) {
    platform::DrawState state{nullptr, mesh.texture.get(), glm::mat4(1.0f)};
    (void)frame.gpu().draw_vertices(mesh.vertices, mesh.indices, state);
}

}  // namespace

std::uint64_t effect_material_key(const MaterialStage& stage) {
    const std::uint64_t part = blend_part_of(stage.blend, stage.blend_src, stage.blend_dst);
    return stage.depth_equal ? part + DEPTH_EQUAL_KEY_OFFSET : part;
}

float effect_fog_mode(BlendMode blend) { return fog_mode_of(blend); }

Vec3 effect_view_direction(Vec3 direction) {
    const float inverse = 1.0f / length3(direction);
    if (inverse == 0.0f || !std::isfinite(inverse)) return Vec3(0.0f);
    return direction * inverse;
}

EffectFrame::EffectFrame(platform::Gpu& gpu) : gpu_(&gpu), materials_(gpu) {}

Result<EffectMaterial> EffectFrame::fx_material(std::uint64_t key) { return materials_.get(key); }

void begin_effect_frame_state(EffectFrame& frame, Vec3 eye, Vec3 direction, float time, const FogState& fog,
                              bool fullbright) {
    TranslucencyQueue fresh;
    fresh.fog = fog;
    fresh.eye = eye;
    fresh.view_direction = effect_view_direction(direction);
    fresh.effect_time = time;
    fresh.collecting = true;
    fresh.fullbright = fullbright;
    frame.queue() = std::move(fresh);
}

void begin_effect_frame(EffectFrame& frame, Vec3 eye, Vec3 direction, float time, const FogState& fog,
                        bool fullbright) {
    frame.gpu().flush();
    begin_effect_frame_state(frame, eye, direction, time, fog, fullbright);
}

void begin_scene_effects(EffectFrame& frame, const platform::Camera3d& camera, float time, const FogState& fog,
                         bool fullbright) {
    frame.gpu().flush();
    begin_effect_frame_state(frame, camera.position, camera.target - camera.position, time, fog, fullbright);
    const glm::uvec2 screen = frame.gpu().screen_size();
    const float aspect = camera.aspect.value_or(
        screen.y > 0 ? static_cast<float>(screen.x) / static_cast<float>(screen.y) : 1.0f);
    frame.queue().view_projection = platform::camera_view_projection(camera, aspect);
}

void end_effect_frame(EffectFrame& frame) {
    frame.queue().collecting = false;
    frame.queue().retained.clear();
}

void queue_translucent_batches(EffectFrame& frame, TranslucentBatch batch) {
    TranslucencyQueue& q = frame.queue();
    std::uint64_t v = 0;
    for (const TranslucentItem& item : batch) v += item.mesh.vertices.size();
    const std::uint64_t total = q.queued_vertices > UINT64_MAX - v ? UINT64_MAX : q.queued_vertices + v;
    if (total > TRANSLUCENT_VERTEX_BUDGET) {
        ++q.dropped_batches;
        return;
    }
    q.queued_vertices = total;
    q.batches.push_back(std::move(batch));
}

Result<TranslucentItem> build_translucent_item(EffectFrame& frame, EffectMeshData mesh, const MaterialStage& stage,
                                               bool fx_model, bool lit, EffectAppearance appearance, float time) {
    const float intensity = std::clamp(stage.rgb_wave ? evaluate_wave(*stage.rgb_wave, time) : 1.0f, 0.0f, 2.0f);
    const Vec3 colour = stage.rgb_const ? Vec3((*stage.rgb_const)[0], (*stage.rgb_const)[1], (*stage.rgb_const)[2])
                                        : Vec3(1.0f);
    const float alpha = std::clamp(
        stage.alpha_wave ? evaluate_wave(*stage.alpha_wave, time) : stage.alpha_const.value_or(1.0f), 0.0f, 1.0f);
    EffectMaterial material = TRY(frame.fx_material(effect_material_key(stage)));
    TranslucentItem item;
    item.mesh = std::move(mesh);
    item.material = std::move(material);
    item.gain = Vec4(colour * intensity, alpha);
    item.appearance = appearance;
    item.cutout = static_cast<float>(static_cast<int>(stage.alpha_test));
    item.cutout_reference = stage.alpha_ref;
    item.fog_mode = effect_fog_mode(stage.blend);
    item.lit = lit;
    item.fx_model = fx_model;
    item.clamp_uv = stage.clamp;
    return item;
}

Result<TranslucentItem> build_frame_translucent_item(EffectFrame& frame, EffectMeshData mesh,
                                                     const MaterialStage& stage, bool fx_model, bool lit,
                                                     EffectAppearance appearance) {
    return build_translucent_item(frame, std::move(mesh), stage, fx_model, lit, appearance,
                                  frame.queue().effect_time);
}

void queue_model_translucency(EffectFrame& frame, EffectMeshData mesh, EffectBlend blend) {
    if (!frame.queue().collecting) {
        draw_plain(frame, mesh);
        return;
    }
    auto item = build_frame_translucent_item(frame, std::move(mesh), default_stage(blend), true, false, {});
    if (!item) return;
    TranslucentBatch batch;
    batch.push_back(std::move(*item));
    queue_translucent_batches(frame, std::move(batch));
}

void submit_effect_items(EffectFrame& frame, std::vector<TranslucentItem> items, bool translucent) {
    if (items.empty()) return;
    if (translucent) {
        queue_translucent_batches(frame, std::move(items));
        return;
    }
    for (TranslucentItem& item : items) {
        (void)draw_translucent_item(frame, item);
        frame.queue().retained.push_back(RetainedDraw{item.material, item.mesh.texture});
    }
}

Result<void> draw_translucent_item(EffectFrame& frame, const TranslucentItem& item,
                                   std::optional<std::span<const std::uint16_t>> subset) {
    platform::Gpu& gpu = frame.gpu();
    const TranslucencyQueue& q = frame.queue();
    const platform::Material& m = *item.material;
    apply_fog_uniforms(gpu, q.fog, m, q.eye);
    gpu.set_uniform(m, "Fullbright", flag(q.fullbright));
    gpu.set_uniform(m, "Lit", flag(item.lit));
    gpu.set_uniform(m, "ClampUV", flag(item.clamp_uv));
    gpu.set_uniform(m, "Cutout", item.cutout);
    gpu.set_uniform(m, "CutoutReference", item.cutout_reference);
    gpu.set_uniform(m, "Gain", glm::vec4(item.gain));
    gpu.set_uniform(m, "FogMode", item.fog_mode);
    gpu.set_uniform(m, "SkyFade", 0.0f);
    gpu.set_uniform(m, "FxModel", flag(item.fx_model));
    gpu.set_uniform(m, "FxAppearance", glm::vec4(item.appearance.dissolve, flag(item.appearance.ghost),
                                                 item.appearance.power, item.layer_fade));
    apply_light_uniforms(gpu, m, item.lit && !q.fullbright, item.fx_model);
    const platform::DrawState state{&m, item.mesh.texture.get(), glm::mat4(1.0f)};
    if (!subset) return gpu.draw_vertices(item.mesh.vertices, item.mesh.indices, state);
    std::vector<platform::Vertex> gathered;
    std::vector<std::uint16_t> sequence;
    for (std::size_t at = 0; at < subset->size(); at += INDEX_RUN_LIMIT) {
        const std::size_t n = std::min(INDEX_RUN_LIMIT, subset->size() - at);
        gathered.clear();
        sequence.clear();
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint16_t index = (*subset)[at + i];
            if (index >= item.mesh.vertices.size())
                return make_error("Effect index " + std::to_string(index) + " out of range");
            gathered.push_back(item.mesh.vertices[index]);
            sequence.push_back(static_cast<std::uint16_t>(i));
        }
        TRY(gpu.draw_vertices(gathered, sequence, state));
    }
    return {};
}

std::vector<QueuedTriangle> sort_queued_triangles(const TranslucencyQueue& q) {
    std::vector<QueuedTriangle> records;
    for (std::size_t b = 0; b < q.batches.size(); ++b) {
        if (q.batches[b].empty()) continue;
        const EffectMeshData& mesh = q.batches[b].front().mesh;
        const std::size_t count = mesh.indices.size() / 3;
        for (std::size_t t = 0; t < count; ++t) {
            Vec3 p[3];
            bool valid = true;
            for (int k = 0; k < 3; ++k) {
                const std::uint16_t index = mesh.indices[3 * t + static_cast<std::size_t>(k)];
                if (index >= mesh.vertices.size()) valid = false;
                else p[k] = mesh.vertices[index].position;
            }
            if (!valid) continue;
            if (q.view_projection) {
                const glm::vec4 clip[3] = {*q.view_projection * glm::vec4(p[0], 1.0f),
                                           *q.view_projection * glm::vec4(p[1], 1.0f),
                                           *q.view_projection * glm::vec4(p[2], 1.0f)};
                if (outside_one_plane(clip)) continue;
            }
            const Vec3 centroid = (p[0] + p[1] + p[2]) / 3.0f;
            records.push_back({b, dot3(centroid - q.eye, q.view_direction), t});
        }
    }
    std::sort(records.begin(), records.end(), [](const QueuedTriangle& a, const QueuedTriangle& b) {
        if (const auto c = total_order_compare(b.depth, a.depth); c != 0) return c < 0;
        if (a.batch != b.batch) return a.batch < b.batch;
        return a.triangle < b.triangle;
    });
    return records;
}

FlushResult flush_translucent_queue(EffectFrame& frame, Result<void>* error) {
    platform::Gpu& gpu = frame.gpu();
    const std::vector<QueuedTriangle> records = sort_queued_triangles(frame.queue());
    std::vector<TranslucentBatch> batches = std::move(frame.queue().batches);
    frame.queue().batches.clear();
    auto keep = [&](Result<void> drawn) {
        if (!drawn && error && *error) *error = std::move(drawn);
    };

    gpu.flush();
    gpu.set_depth_write(false);
    std::size_t r = 0;
    std::vector<std::uint16_t> subset;
    while (r < records.size()) {
        const TranslucentBatch& batch = batches[records[r].batch];
        if (batch.size() == 1) {
            const TranslucentItem& first = batch.front();
            std::size_t end = r + 1;
            while (end < records.size() && end - r < MERGED_RUN_TRIANGLES) {
                const TranslucentBatch& next = batches[records[end].batch];
                if (next.size() != 1 || !same_draw_state(first, next.front())) break;
                ++end;
            }
            TranslucentItem merged;
            merged.material = first.material;
            merged.mesh.texture = first.mesh.texture;
            merged.gain = first.gain;
            merged.appearance = first.appearance;
            merged.cutout = first.cutout;
            merged.cutout_reference = first.cutout_reference;
            merged.fog_mode = first.fog_mode;
            merged.layer_fade = first.layer_fade;
            merged.lit = first.lit;
            merged.clamp_uv = first.clamp_uv;
            merged.fx_model = first.fx_model;
            for (std::size_t k = r; k < end; ++k) {
                const EffectMeshData& mesh = batches[records[k].batch].front().mesh;
                for (int c = 0; c < 3; ++c) {
                    merged.mesh.indices.push_back(static_cast<std::uint16_t>(merged.mesh.vertices.size()));
                    merged.mesh.vertices.push_back(mesh.vertices[mesh.indices[3 * records[k].triangle + c]]);
                }
            }
            keep(draw_translucent_item(frame, merged));
            r = end;
        } else {
            const std::size_t b = records[r].batch;
            std::size_t end = r + 1;
            while (end < records.size() && records[end].batch == b) ++end;
            subset.clear();
            const std::vector<std::uint16_t>& indices = batch.front().mesh.indices;
            for (std::size_t k = r; k < end; ++k)
                for (int c = 0; c < 3; ++c) subset.push_back(indices[3 * records[k].triangle + c]);
            for (const TranslucentItem& item : batch) keep(draw_translucent_item(frame, item, subset));
            r = end;
        }
    }
    gpu.flush();
    gpu.set_depth_write(true);
    gpu.flush();
    end_effect_frame(frame);
    return FlushResult{records.size(), frame.queue().dropped_batches};
}

float projected_pixel_size(const TranslucencyQueue& q, Vec3 point, float depth_offset, float size,
                           float screen_height) {
    if (!q.view_projection) return std::numeric_limits<float>::infinity();
    const glm::mat4& m = *q.view_projection;  // m[column][row]
    const float w = m[0][3] * point.x + m[1][3] * point.y + m[2][3] * point.z + m[3][3];
    const float scale = std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1] + m[2][1] * m[2][1]);
    return scale * size * screen_height * 0.5f / std::max(w - depth_offset, 0.001f);
}

TranslucentBatch world_layer_batch(std::vector<WorldLayer> layers) {
    TranslucentBatch batch;
    batch.reserve(layers.size());
    for (WorldLayer& layer : layers) {
        TranslucentItem item;
        item.mesh.vertices = std::move(layer.mesh.vertices);
        item.mesh.indices = std::move(layer.mesh.indices);
        item.mesh.texture = std::move(layer.texture);
        item.material = std::move(layer.program);
        item.gain = layer.gain;
        item.cutout = layer.cutout;
        item.cutout_reference = layer.cutout_reference;
        item.fog_mode = layer.fog_mode;
        item.lit = layer.lit;
        item.clamp_uv = layer.clamp_uv;
        batch.push_back(std::move(item));
    }
    return batch;
}

Result<void> queue_world_translucency(EffectFrame& frame, RenderWorld& world, float time,
                                      std::span<const EntityTransform> transforms) {
    const TranslucencyQueue& q = frame.queue();
    if (!q.collecting)
        return draw_translucent_pass(frame.gpu(), world, q.eye, q.view_direction, time, q.fullbright, transforms);
    queue_translucent_pass(frame.gpu(), world, q.eye, q.view_direction, time, transforms,
                           [&](std::vector<WorldLayer> layers) {
                               queue_translucent_batches(frame, world_layer_batch(std::move(layers)));
                           });
    return {};
}

void queue_translucent_line(EffectFrame& frame, Vec3 start, Vec3 end, Vec4 colour) {
    const Vec3 mid = (start + end) * 0.5f;
    const Vec3 side = normalized(cross3(frame.queue().eye - mid, end - start)).value_or(Vec3(0.0f)) * 0.5f;
    EffectMeshData mesh;
    for (const Vec3& p : {start - side, end - side, end + side, start + side}) {
        platform::Vertex v;
        v.position = p;
        v.texcoord = {0.0f, 0.0f};
        for (int c = 0; c < 4; ++c) v.color[c] = colour_byte(colour[c]);
        mesh.vertices.push_back(v);
    }
    mesh.indices = {0, 1, 2, 0, 2, 3};
    queue_model_translucency(frame, std::move(mesh), EffectBlend{BlendMode::Alpha});
}

void queue_translucent_sphere(EffectFrame& frame, Vec3 centre, float radius, EffectTexture texture, Vec4 colour) {
    EffectMeshData mesh;
    mesh.texture = std::move(texture);
    constexpr float PI = std::numbers::pi_v<float>;
    for (int t = 0; t <= 8; ++t) {
        const float theta = static_cast<float>(t) * PI / 8.0f;
        for (int k = 0; k <= 12; ++k) {
            const float phi = static_cast<float>(k) * 2.0f * PI / 12.0f;
            platform::Vertex v;
            v.position = centre + radius * Vec3(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi),
                                                std::cos(theta));
            v.texcoord = {static_cast<float>(k) / 12.0f, static_cast<float>(t) / 8.0f};
            for (int c = 0; c < 4; ++c) v.color[c] = colour_byte(colour[c]);
            mesh.vertices.push_back(v);
        }
    }
    for (int i = 0; i < 8; ++i)
        for (int l = 0; l < 12; ++l) {
            const auto w = static_cast<std::uint16_t>(13 * i + l);
            mesh.indices.insert(mesh.indices.end(), {w, static_cast<std::uint16_t>(w + 1), static_cast<std::uint16_t>(w + 13),
                                                     static_cast<std::uint16_t>(w + 1), static_cast<std::uint16_t>(w + 14),
                                                     static_cast<std::uint16_t>(w + 13)});
        }
    queue_model_translucency(frame, std::move(mesh), EffectBlend{BlendMode::Alpha});
}

}  // namespace orr
