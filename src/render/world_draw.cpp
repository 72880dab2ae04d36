#include "render/world_draw.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "core/float.hpp"
#include "core/rotation.hpp"
#include "render/lights.hpp"
#include "skeletal/pose.hpp"

namespace orr {

namespace {

thread_local std::optional<Mat4> t_view_volume;

constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;


float frac_positive(float x) {
    float g = std::fmod(x, 1.0f);
    if (g < 0.0f) g += 1.0f;
    return g;
}

float hash_noise(float k) { return 2.0f * frac_positive(std::sin(k * 12.9898f + 78.233f) * 43758.547f) - 1.0f; }

bool entity_placed(const WorldBatch& m, std::span<const EntityTransform> transforms, std::optional<EntityTransform>& out) {
    out.reset();
    if (!m.entity_id) return true;
    out = find_entity_transform(transforms, *m.entity_id);
    return out.has_value();
}

Vec3 moved_origin(const WorldBatch& m, const std::optional<EntityTransform>& t) {
    if (!t) return m.centre;
    return rotate_vector(t->rotation, m.centre) + t->position;
}

// A stable order of items by a float key (total order, largest first): equal
// keys keep their places by the position each item carries, so the sort
// needs no buffer of its own.
template <typename T, typename Position>
void sort_farthest_first(std::vector<std::pair<float, T>>& items, Position position) {
    std::sort(items.begin(), items.end(), [&](const auto& a, const auto& b) {
        const auto order = total_order_compare(a.first, b.first);
        return order != 0 ? order > 0 : position(a.second) < position(b.second);
    });
}

}  // namespace

void set_view_volume(std::optional<Mat4> view_projection) { t_view_volume = view_projection; }
std::optional<Mat4> view_volume() { return t_view_volume; }

WorldBox model_world_bounds(Vec3 lo, Vec3 hi, const std::optional<EntityTransform>& entity, Vec3 offset) {
    WorldBox box;
    for (int c = 0; c < 8; ++c) {
        Vec3 p((c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z);
        if (entity) p = rotate_vector(entity->rotation, p) + entity->position;
        if (c == 0) box.min = box.max = p;
        box.min = glm::min(box.min, p);
        box.max = glm::max(box.max, p);
    }
    box.min += offset;
    box.max += offset;
    return box;
}

bool box_outside_view(const WorldBox& box) {
    if (!t_view_volume) return false;
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int c = 0; c < 8; ++c) {
        const Vec4 p = *t_view_volume * Vec4((c & 1) ? box.max.x : box.min.x, (c & 2) ? box.max.y : box.min.y,
                                             (c & 4) ? box.max.z : box.min.z, 1.0f);
        outside[0] += p.x < -p.w;
        outside[1] += p.x > p.w;
        outside[2] += p.y < -p.w;
        outside[3] += p.y > p.w;
        outside[4] += p.z < -p.w;
        outside[5] += p.z > p.w;
    }
    return std::any_of(std::begin(outside), std::end(outside), [](int n) { return n == 8; });
}

namespace {

// The wave at time t with its phase given apart, so a shifted wave needs no copy.
float wave_value(const Wave& wave, float phase, float t) {
    const float x = wave.frequency * t + phase;
    const float g = frac_positive(x);
    float w = 0.0f;
    switch (wave.func.kind()) {
    case WaveKind::Sin: w = std::sin(TWO_PI * g); break;
    case WaveKind::Square: w = g < 0.5f ? 1.0f : -1.0f; break;
    case WaveKind::Triangle: w = 1.0f - 4.0f * std::abs(g - 0.5f); break;
    case WaveKind::Sawtooth: w = g; break;
    case WaveKind::InverseSawtooth: w = 1.0f - g; break;
    case WaveKind::Noise: {
        const float n = std::floor(x);
        w = (1.0f - g) * hash_noise(n) + g * hash_noise(n + 1.0f);
        break;
    }
    case WaveKind::Unknown: break;
    }
    return wave.base + wave.amplitude * w;
}

}  // namespace

float evaluate_wave(const Wave& wave, float t) { return wave_value(wave, wave.phase, t); }

float wave_spread_phase(Vec3 position, float spread) {
    return (position.x + position.y + position.z) / std::max(spread, MIN_WAVE_SPREAD);
}

Vec3 deform_vertex(const MaterialDeform& deform, Vec3 position, Vec3 normal, Vec2 st, float time) {
    if (const auto* w = std::get_if<deform::WaveDeform>(&deform)) {
        const float phase = w->wave.phase + wave_spread_phase(position, w->spread);
        return position + normal * wave_value(w->wave, phase, time);
    }
    if (const auto* m = std::get_if<deform::Move>(&deform))
        return position + Vec3(m->vector[0], m->vector[1], m->vector[2]) * evaluate_wave(m->wave, time);
    if (const auto* b = std::get_if<deform::Bulge>(&deform))
        return position + normal * (std::sin(st.x * b->width + time * b->speed) * b->height);
    return position;
}

void autosprite2_quad(std::span<platform::Vertex, 4> q, Vec3 eye) {
    const Vec3 v0 = q[0].position, v1 = q[1].position, v2 = q[2].position, v3 = q[3].position;
    Vec3 a, b, c, d;
    if (glm::length(v0 - v1) <= glm::length(v1 - v2)) a = v0, b = v1, c = v2, d = v3;
    else a = v1, b = v2, c = v3, d = v0;
    const Vec3 m1 = (a + b) * 0.5f, m2 = (c + d) * 0.5f;
    const float h1 = glm::length(b - a) * 0.5f, h2 = glm::length(d - c) * 0.5f;
    const std::optional<Vec3> unit_axis = normalized(m2 - m1);
    if (!unit_axis) return;
    const Vec3 axis = *unit_axis;
    Vec3 side = normalized(glm::cross(axis, eye - (m1 + m2) * 0.5f)).value_or(b - a);
    if (glm::dot(side, b - a) < 0.0f) side = -side;
    const Vec3 na = m1 - h1 * side, nb = m1 + h1 * side, nc = m2 + h2 * side, nd = m2 - h2 * side;
    if (glm::length(v0 - v1) <= glm::length(v1 - v2)) q[0].position = na, q[1].position = nb, q[2].position = nc, q[3].position = nd;
    else q[1].position = na, q[2].position = nb, q[3].position = nc, q[0].position = nd;
}

Vec2 stage_texcoords(const MaterialStage& stage, Vec2 st, Vec3 position, Vec3 normal, Vec3 eye, float time) {
    if (stage.tc_environment) {
        const Vec3 v = normalized(eye - position).value_or(eye - position);
        const float d = 2.0f * glm::dot(normal, v);
        const Vec3 r = normal * d - v;
        st = Vec2(0.5f + r.y * 0.5f, 0.5f - r.z * 0.5f);
    } else if (stage.tc_vectors) {
        const auto& t = *stage.tc_vectors;
        st = Vec2(glm::dot(position, Vec3(t[0], t[1], t[2])), glm::dot(position, Vec3(t[3], t[4], t[5])));
    }
    for (const auto& mod : stage.tex_mods) {
        if (const auto* s = std::get_if<tex_mod::Scale>(&mod)) st *= Vec2(s->s, s->t);
        else if (const auto* sc = std::get_if<tex_mod::Scroll>(&mod)) {
            st.x += frac_positive(sc->s * time);
            st.y += frac_positive(sc->t * time);
        } else if (const auto* r = std::get_if<tex_mod::Rotate>(&mod)) {
            const float a = -r->degrees_per_second * time * std::numbers::pi_v<float> / 180.0f;
            const float c = std::cos(a), s = std::sin(a);
            const Vec2 p = st - Vec2(0.5f);
            st = Vec2(p.x * c - p.y * s, p.x * s + p.y * c) + Vec2(0.5f);
        } else if (const auto* tu = std::get_if<tex_mod::Turb>(&mod)) {
            const float ph = (tu->phase + time * tu->frequency);
            st.x += tu->base + tu->amplitude * std::sin(TWO_PI * (position.x + position.z) / 1024.0f + ph * TWO_PI);
            st.y += tu->base + tu->amplitude * std::sin(TWO_PI * position.y / 1024.0f + ph * TWO_PI);
        } else if (const auto* str = std::get_if<tex_mod::Stretch>(&mod)) {
            const float v = evaluate_wave(str->wave, time);
            const float k = v != 0.0f ? 1.0f / v : 1.0f;
            st = (st - Vec2(0.5f)) * k + Vec2(0.5f);
        } else if (const auto* af = std::get_if<tex_mod::Affine>(&mod)) {
            const auto& m = af->values;
            st = Vec2(st.x * m[0] + st.y * m[2] + m[4], st.x * m[1] + st.y * m[3] + m[5]);
        }
    }
    return st;
}

bool stage_counts_opaque(const WorldBatch& m) {
    if (m.sky) return true;
    if (m.stages.empty()) return true;
    const auto& s = m.stages.front().stage;
    return s.blend == BlendMode::Opaque || (s.depth_write && s.alpha_test != AlphaTest::None);
}

std::vector<std::size_t> select_pass_models(std::span<const WorldBatch> models, std::size_t first, std::size_t end,
                                            bool translucent) {
    std::vector<std::size_t> out;
    for (std::size_t i = first; i < std::min(end, models.size()); ++i)
        if (stage_counts_opaque(models[i]) != translucent) out.push_back(i);
    return out;
}

DrawMesh build_draw_mesh(std::span<const platform::Vertex> vertices, std::span<const std::uint16_t> indices,
                         bool compact) {
    DrawMesh mesh;
    std::vector<std::int32_t> remap;
    build_draw_mesh_into(vertices, indices, compact, mesh, remap);
    return mesh;
}

void build_draw_mesh_into(std::span<const platform::Vertex> vertices, std::span<const std::uint16_t> indices,
                          bool compact, DrawMesh& mesh, std::vector<std::int32_t>& remap) {
    mesh.vertices.clear();
    mesh.indices.clear();
    if (!compact) {
        mesh.vertices.assign(vertices.begin(), vertices.end());
        mesh.indices.assign(indices.begin(), indices.end());
        return;
    }
    remap.assign(vertices.size(), -1);
    for (auto i : indices) {
        if (i >= vertices.size()) continue;
        if (remap[i] < 0) {
            remap[i] = static_cast<std::int32_t>(mesh.vertices.size());
            mesh.vertices.push_back(vertices[i]);
        }
        mesh.indices.push_back(static_cast<std::uint16_t>(remap[i]));
    }
}

namespace {

bool deforms_allow_culling(const WorldBatch& m) {
    return std::all_of(m.deforms.begin(), m.deforms.end(),
                       [](const MaterialDeform& d) { return std::holds_alternative<deform::WaveNormal>(d); });
}

}  // namespace

namespace {

// The vertices one stage draws with: texture coordinates and alpha, into the
// model's own vertices (positions are already placed).
void write_stage_vertices(WorldBatch& model, const MaterialStage& st, const ModelDrawArgs& args, Quat normal_turn,
                          std::size_t n) {
    for (std::size_t v = 0; v < n; ++v) {
        auto& out = model.vertices[v];
        const auto& src = model.base_vertices[v];
        Vec3 normal = v < model.normals.size() ? model.normals[v] : Vec3(0.0f);
        for (const auto& d : model.deforms)
            if (const auto* wn = std::get_if<deform::WaveNormal>(&d)) {
                const float phase = wn->wave.phase + wave_spread_phase(src.position, wn->spread);
                const Vec3 moved = normal + wave_value(wn->wave, phase, args.time) *
                                                Vec3(wn->direction[0], wn->direction[1], wn->direction[2]);
                if (const std::optional<Vec3> nn = normalized(moved)) normal = *nn;
            }
        normal = rotate_vector(normal_turn, normal);
        Vec2 base = src.texcoord;
        if (model.sky) {
            const Vec3 d = normalized(out.position - args.eye).value_or(Vec3(0.0f));
            base = Vec2(0.5f + 0.25f * d.x / (std::abs(d.z) + 0.25f), 0.5f + 0.25f * d.y / (std::abs(d.z) + 0.25f));
        }
        out.texcoord = (st.tex_mods.empty() && !st.tc_environment && !st.tc_vectors)
                           ? base
                           : stage_texcoords(st, base, out.position, normal, args.eye, args.time);
        float a = st.alpha_vertex ? static_cast<float>(src.color[3]) / 255.0f : 1.0f;
        if (st.alpha_dot) {
            const Vec3 view = normalized(args.eye - out.position).value_or(args.eye - out.position);
            float x = std::min(1.0f, std::abs(glm::dot(view, normal)));
            if (st.alpha_one_minus_dot) x = 1.0f - x;
            a *= (*st.alpha_dot)[0] + ((*st.alpha_dot)[1] - (*st.alpha_dot)[0]) * x;
        }
        out.color[3] = static_cast<std::uint8_t>(saturating_cast<std::uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255.0f));
    }
}

// A batch's vertices are the same every frame when nothing moves, deforms or
// follows the eye: it can be drawn from buffers filled once.
bool batch_vertices_fixed(const WorldBatch& m) {
    if (m.sky || m.entity_id || m.animation || m.sky_motion || !m.deforms.empty()) return false;
    if (m.vertices.empty() || m.vertices.size() != m.base_vertices.size()) return false;
    return std::all_of(m.stages.begin(), m.stages.end(), [](const DrawStage& ds) {
        const MaterialStage& st = ds.stage;
        return st.tex_mods.empty() && !st.tc_environment && !st.tc_vectors && !st.alpha_dot;
    });
}

bool box_overlaps_leaf(const WorldBox& box, const VisLeaf& leaf) {
    return !(leaf.mins.x > box.max.x || leaf.maxs.x < box.min.x || leaf.mins.y > box.max.y ||
             leaf.maxs.y < box.min.y || leaf.mins.z > box.max.z || leaf.maxs.z < box.min.z);
}

bool cluster_seen(const PassVisibility& vis, std::int32_t cluster) {
    const Visibility& v = *vis.vis;
    if (cluster == vis.cluster) return true;
    const std::size_t byte = std::size_t{static_cast<std::uint32_t>(vis.cluster)} * v.bytes_per_cluster +
                             static_cast<std::uint32_t>(cluster) / 8;
    return byte < v.pvs.size() && (v.pvs[byte] >> (cluster % 8) & 1);
}

bool pvs_visible(const PassVisibility& vis, const WorldBatch& model, const WorldBox& box, bool& any_overlap) {
    any_overlap = false;
    if (!vis.vis) return true;
    if (model.leaf_clusters) {
        any_overlap = !model.leaf_clusters->empty();
        return std::any_of(model.leaf_clusters->begin(), model.leaf_clusters->end(),
                           [&](std::int32_t c) { return cluster_seen(vis, c); });
    }
    for (const auto& leaf : vis.vis->leaves) {
        if (leaf.cluster < 0 || !box_overlaps_leaf(box, leaf)) continue;
        any_overlap = true;
        if (cluster_seen(vis, leaf.cluster)) return true;
    }
    return false;
}

}  // namespace

void prepare_world_batches(platform::Gpu& gpu, RenderWorld& world) {
    const Visibility& v = world.map.visibility;
    for (WorldBatch& model : world.batches) {
        if (!model.entity_id && !model.animation && !model.sky_motion && model.surfaces.empty()) {
            const WorldBox box = model_world_bounds(model.bounds_min, model.bounds_max, std::nullopt, Vec3(0.0f));
            std::vector<std::int32_t> clusters;
            for (const auto& leaf : v.leaves)
                if (leaf.cluster >= 0 && box_overlaps_leaf(box, leaf)) clusters.push_back(leaf.cluster);
            model.leaf_clusters = std::move(clusters);
        }
        model.stage_meshes.reset();
        if (!batch_vertices_fixed(model)) continue;
        const std::vector<platform::Vertex> drawn_before = model.vertices;
        std::vector<platform::Mesh> meshes;
        for (const auto& ds : model.stages) {
            write_stage_vertices(model, ds.stage, ModelDrawArgs{}, QUAT_IDENTITY, model.vertices.size());
            auto mesh = gpu.create_mesh(model.vertices, model.indices);
            if (!mesh) break;
            meshes.push_back(std::move(*mesh));
        }
        model.vertices = drawn_before;
        // A batch the GPU refuses (too many vertices, broken indices) keeps the per-frame path and its report.
        if (meshes.size() == model.stages.size())
            model.stage_meshes = std::make_shared<const std::vector<platform::Mesh>>(std::move(meshes));
    }
}

Result<void> draw_model(platform::Gpu& gpu, WorldBatch& model, const ModelDrawArgs& args, PassVisibility& vis) {
    vis.counters[MODELS_CONSIDERED] += 1;
    const WorldBox box = model_world_bounds(model.bounds_min, model.bounds_max, args.entity, args.offset);
    const bool has_motion = model.sky_motion.has_value();
    std::vector<std::uint16_t>& working = vis.working;
    working.clear();
    bool working_set = false;
    if ((vis.bounds_test || vis.sky_backdrop) && deforms_allow_culling(model)) {
        if (vis.bounds_test && !has_motion && box_outside_view(box)) {
            vis.counters[MODELS_CULLED] += 1;
            return {};
        }
        if (!has_motion && !model.surfaces.empty()) {
            for (const auto& range : model.surfaces) {
                if (vis.cluster >= 0 && vis.has_surface_flags &&
                    (range.surface >= vis.surface_flags.size() || vis.surface_flags[range.surface] == 0))
                    continue;
                const WorldBox rb = model_world_bounds(range.mins, range.maxs, args.entity, args.offset);
                if (vis.bounds_test && box_outside_view(rb)) continue;
                const std::size_t end = std::min<std::size_t>(range.end_index, model.indices.size());
                if (range.first_index < end)
                    working.insert(working.end(), model.indices.begin() + static_cast<std::ptrdiff_t>(range.first_index),
                                   model.indices.begin() + static_cast<std::ptrdiff_t>(end));
            }
            if (working.empty()) {
                vis.counters[MODELS_CULLED] += 1;
                return {};
            }
            working_set = true;
        } else if (!has_motion && !args.sky_pass && !model.entity_id && !model.animation && vis.vis &&
                   vis.cluster >= 0 && static_cast<std::uint32_t>(vis.cluster) < vis.vis->cluster_count) {
            bool overlap = false;
            if (!pvs_visible(vis, model, box, overlap) && overlap) {
                vis.counters[MODELS_CULLED] += 1;
                return {};
            }
        }
    }
    if (!working_set) working.assign(model.indices.begin(), model.indices.end());
    vis.counters[TRIANGLES_SUBMITTED] += (working.size() / 3) * model.stages.size();

    // Fixed vertices drawn in place come from the buffers filled at load.
    // Collected layers need the vertices on the CPU.
    const bool fixed = !args.layers && model.stage_meshes && !args.entity && args.offset == Vec3(0.0f);
    const std::span<const platform::Vertex> placed = fixed ? std::span<const platform::Vertex>(model.base_vertices)
                                                           : std::span<const platform::Vertex>(model.vertices);
    const std::size_t n = std::min(model.vertices.size(), model.base_vertices.size());
    std::optional<MotionPose> motion;
    if (model.sky_motion) motion = evaluate_model_motion(*model.sky_motion, args.time);
    bool has_autosprite = false;
    // CPU vertex work into the model's own vertices.
    for (std::size_t v = 0; !fixed && v < n; ++v) {
        auto& out = model.vertices[v];
        const auto& src = model.base_vertices[v];
        out.texcoord = src.texcoord;
        Vec3 p = src.position;
        if (model.animation && model.animation->frames && !model.animation->frames->empty()) {
            const auto& frames = *model.animation->frames;
            const float rate = model.animation->frame_rate;
            const float f = rate > 0.0f ? std::max(args.time, 0.0f) * rate : 0.0f;
            const std::size_t count = frames.size();
            const float fl = std::floor(f);
            const std::size_t i = static_cast<std::size_t>(saturating_cast<std::uint64_t>(fl) % count);
            const std::size_t j = (i + 1) % count;
            const float frac = f - fl;
            if (v < frames[i].size() && v < frames[j].size()) {
                const Vec3 local = frames[i][v] + (frames[j][v] - frames[i][v]) * frac;
                p = model.animation->origin + rotate_vector(model.animation->rotation, local * model.animation->scale);
            }
        }
        const Vec3 normal = v < model.normals.size() ? model.normals[v] : Vec3(0.0f);
        for (const auto& d : model.deforms) {
            p = deform_vertex(d, p, normal, src.texcoord, args.time);
            if (std::holds_alternative<deform::Autosprite>(d)) has_autosprite = true;
        }
        if (motion) p = motion->position + motion->scale * rotate_vector(motion->rotation, p);
        if (args.entity) p = rotate_vector(args.entity->rotation, p) + args.entity->position;
        out.position = p + args.offset;
    }
    if (has_autosprite) {
        bool second = false;
        for (const auto& d : model.deforms)
            if (const auto* a = std::get_if<deform::Autosprite>(&d)) second = a->second;
        for (std::size_t q = 0; q + 4 <= n; q += 4) {
            std::span<platform::Vertex, 4> quad(model.vertices.data() + q, 4);
            if (second) {
                autosprite2_quad(quad, args.eye);
                continue;
            }
            Vec3 c(0.0f);
            for (const auto& v : quad) c += v.position;
            c *= 0.25f;
            const float h = glm::length(quad[0].position - c) * 0.70710677f;
            const Vec3 f = normalized(args.eye - c).value_or(args.eye - c);
            const Vec3 r = normalized(glm::cross(Vec3(0, 0, 1), f)).value_or(Vec3(1, 0, 0));
            const Vec3 u = normalized(glm::cross(f, r)).value_or(glm::cross(f, r));
            for (auto& v : quad) v.position = c + (2.0f * v.texcoord.x - 1.0f) * h * r + (1.0f - 2.0f * v.texcoord.y) * h * u;
        }
    }
    if (model.cull != 2) {
        std::vector<std::uint16_t>& kept = vis.kept;
        kept.clear();
        for (std::size_t t = 0; t + 2 < working.size(); t += 3) {
            const std::uint16_t ia = working[t], ib = working[t + 1], ic = working[t + 2];
            if (ia >= n || ib >= n || ic >= n) continue;
            const Vec3 a = placed[ia].position, b = placed[ib].position, c = placed[ic].position;
            const float d = glm::dot(args.eye - a, glm::cross(b - a, c - a));
            if ((model.cull == 0 && d < 0.0f) || (model.cull == 1 && d > 0.0f)) kept.insert(kept.end(), {ia, ib, ic});
        }
        working.swap(kept);
    }
    if (!model.sky && !stage_counts_opaque(model) && !args.layers) {
        auto& tris = vis.triangles;
        tris.clear();
        for (std::size_t t = 0; t + 2 < working.size(); t += 3) {
            const std::array<std::uint16_t, 3> tri = {working[t], working[t + 1], working[t + 2]};
            Vec3 c(0.0f);
            for (auto i : tri) c += i < n ? placed[i].position : Vec3(0.0f);
            const Vec3 d = c / 3.0f - args.eye;
            tris.emplace_back(glm::dot(d, d), PassTriangle{t, tri});
        }
        sort_farthest_first(tris, [](const PassTriangle& tri) { return tri.position; });
        working.clear();
        for (const auto& [_, tri] : tris) working.insert(working.end(), tri.corners.begin(), tri.corners.end());
    }

    const bool full = working == model.indices;
    Quat normal_turn = QUAT_IDENTITY;
    if (motion) normal_turn = motion->rotation;
    if (args.entity) normal_turn = quat_product(args.entity->rotation, normal_turn);
    for (std::size_t k = 0; k < model.stages.size(); ++k) {
        const DrawStage& ds = model.stages[k];
        if (ds.program >= args.programs.size() || !args.programs[ds.program]) continue;
        const MaterialStage& st = ds.stage;
        if (!fixed) write_stage_vertices(model, st, args, normal_turn, n);
        std::size_t frame = 0;
        if (!ds.textures.empty()) {
            const float f = std::floor(st.anim_frequency * std::max(args.time, 0.0f));
            frame = static_cast<std::size_t>(saturating_cast<std::uint64_t>(f) % ds.textures.size());
        }
        model.mesh_texture = frame < ds.textures.size() && ds.textures[frame] ? ds.textures[frame].get() : nullptr;

        const bool lit = ds.lightmapped && !args.sky_pass && !model.sky;
        const float g = std::clamp(st.rgb_wave ? evaluate_wave(*st.rgb_wave, args.time) : 1.0f, 0.0f, 2.0f);
        const Vec3 rgb = st.rgb_const ? Vec3((*st.rgb_const)[0], (*st.rgb_const)[1], (*st.rgb_const)[2]) : Vec3(1.0f);
        const float alpha = std::clamp(st.alpha_wave ? evaluate_wave(*st.alpha_wave, args.time) : st.alpha_const.value_or(1.0f), 0.0f, 1.0f);
        const float fog_mode = (args.sky_pass || model.sky) ? FOG_MODE_NONE : fog_mode_of(st.blend);
        if (args.layers) {
            WorldLayer layer;
            // Whole triangles only: one broken index drops its triangle.
            std::vector<std::int32_t>& remap = vis.remap;
            remap.assign(n, -1);
            for (std::size_t t = 0; t + 2 < working.size(); t += 3) {
                if (working[t] >= n || working[t + 1] >= n || working[t + 2] >= n) continue;
                for (std::size_t c = 0; c < 3; ++c) {
                    const std::uint16_t i = working[t + c];
                    if (remap[i] < 0) {
                        remap[i] = static_cast<std::int32_t>(layer.mesh.vertices.size());
                        layer.mesh.vertices.push_back(model.vertices[i]);
                    }
                    layer.mesh.indices.push_back(static_cast<std::uint16_t>(remap[i]));
                }
            }
            if (layer.mesh.indices.empty()) return {};
            layer.texture = frame < ds.textures.size() ? ds.textures[frame] : nullptr;
            layer.program = args.programs[ds.program];
            layer.gain = Vec4(g * rgb, alpha);
            layer.cutout = static_cast<float>(static_cast<int>(st.alpha_test));
            layer.cutout_reference = st.alpha_ref;
            layer.fog_mode = fog_mode;
            layer.lit = lit;
            layer.clamp_uv = st.clamp;
            args.layers->push_back(std::move(layer));
            continue;
        }
        const platform::Material& program = *args.programs[ds.program];
        gpu.set_uniform(program, "FxModel", 0.0f);
        gpu.set_uniform(program, "FxAppearance", glm::vec4(0.0f));
        apply_light_uniforms(gpu, program, args.dynamic_lights && lit, false);
        gpu.set_uniform(program, "Lit", lit ? 1.0f : 0.0f);
        gpu.set_uniform(program, "ClampUV", st.clamp ? 1.0f : 0.0f);
        gpu.set_uniform(program, "Cutout", static_cast<float>(static_cast<int>(st.alpha_test)));
        gpu.set_uniform(program, "CutoutReference", st.alpha_ref);
        gpu.set_uniform(program, "Gain", glm::vec4(g * rgb, alpha));
        gpu.set_uniform(program, "FogMode", fog_mode);
        platform::DrawState state{&program, model.mesh_texture, glm::mat4(1.0f)};
        if (fixed) {
            const platform::Mesh& mesh = (*model.stage_meshes)[k];
            if (full) gpu.draw_mesh(mesh, state);
            else TRY(gpu.draw_mesh_indices(mesh, working, state));
        } else if (full) {
            TRY(gpu.draw_vertices(model.vertices, model.indices, state));
        } else {
            build_draw_mesh_into(model.vertices, working, true, vis.compacted, vis.remap);
            if (!vis.compacted.indices.empty()) TRY(gpu.draw_vertices(vis.compacted.vertices, vis.compacted.indices, state));
        }
    }
    return {};
}

void set_world_uniforms(platform::Gpu& gpu, const RenderWorld& world) {
    const platform::Texture* atlas = world.lightmap_atlas.get();
    const platform::Texture* sky = world.sky_backdrop ? &*world.sky_backdrop : atlas;
    const glm::vec2 size = world.sky_backdrop ? glm::vec2(static_cast<float>(world.sky_backdrop->width()),
                                                          static_cast<float>(world.sky_backdrop->height()))
                                              : glm::vec2(1.0f);
    for (const auto& p : world.distinct_programs) {
        gpu.set_sampler(*p, "LightAtlas", atlas);
        gpu.set_uniform(*p, "AtlasGrid", glm::vec2(world.atlas_grid));
        gpu.set_sampler(*p, "SkyBackdrop", sky);
        gpu.set_uniform(*p, "SkySize", size);
        gpu.set_uniform(*p, "SkyFade", world.sky_backdrop ? 1.0f : 0.0f);
    }
}

void update_pass_visibility(PassVisibility& vis, const RenderWorld& world, Vec3 eye, bool bounds_test) {
    vis.vis = &world.map.visibility;
    const auto cluster = cluster_at_point(world.map.visibility, eye, world.map.planes);
    vis.cluster = cluster.value_or(-1);
    if (!vis.has_surface_flags || vis.flags_cluster != vis.cluster) {
        vis.has_surface_flags = visible_surfaces_into(world.map.visibility, cluster, vis.surface_flags);
        vis.flags_cluster = vis.cluster;
    }
    vis.bounds_test = bounds_test;
    vis.sky_backdrop = world.sky_backdrop.has_value();
    vis.counters = {};
}

PassVisibility build_pass_visibility(const RenderWorld& world, Vec3 eye, bool bounds_test) {
    PassVisibility vis;
    update_pass_visibility(vis, world, eye, bounds_test);
    return vis;
}

void keep_first_draw_error(Result<void>& first, Result<void> drawn, std::string_view list, std::size_t index) {
    if (drawn || !first) return;
    first = std::move(drawn).error().context(fmt::format("Drawing {} {}", list, index));
}

namespace {

void add_counters(RenderWorld& world, const PassVisibility& vis) {
    for (std::size_t i = 0; i < 4; ++i) world.draw_counters[i] += vis.counters[i];
}

void fog_on_programs(platform::Gpu& gpu, const RenderWorld& world, const FogState& fog, Vec3 eye, float fullbright) {
    for (const auto& p : world.distinct_programs) {
        apply_fog_uniforms(gpu, fog, *p, eye);
        gpu.set_uniform(*p, "Fullbright", fullbright);
    }
}

Result<void> draw_sky_pass(platform::Gpu& gpu, RenderWorld& world, Vec3 eye, float time) {
    const Vec3 origin = *world.sky_origin;
    PassVisibility& vis = world.sky_pass;
    update_pass_visibility(vis, world, origin, true);
    Quat q = world.sky_rotation;
    if (world.sky_camera_motion) q = quat_product(q, evaluate_model_motion(*world.sky_camera_motion, time).rotation);
    const Quat inv = quat_xyzw(-q.x, -q.y, -q.z, q.w);
    // p is drawn at eye + Q^-1 (p - origin).
    EntityTransform sky_transform{0, -rotate_vector(inv, origin), inv};
    ModelDrawArgs args{world.programs, eye, time, sky_transform, eye, true};
    const FogState none;
    for (const auto& p : world.distinct_programs) {
        apply_fog_uniforms(gpu, none, *p, eye);
        gpu.set_uniform(*p, "Fullbright", 1.0f);
        gpu.set_uniform(*p, "SkyFade", 0.0f);
    }
    Result<void> drawn = ok();
    auto draw_list = [&](std::vector<WorldBatch>& list, bool sky_list, bool opaque) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            WorldBatch& m = list[i];
            if (!sky_list && (m.sky || m.entity_id)) continue;
            const bool counts_opaque = stage_counts_opaque(m);
            if (opaque ? !(counts_opaque || (sky_list && m.sky)) : (counts_opaque || m.sky)) continue;
            keep_first_draw_error(drawn, draw_model(gpu, m, args, vis), sky_list ? "sky batch" : "batch", i);
        }
    };
    draw_list(world.batches, false, true);
    draw_list(world.sky_batches, true, true);
    gpu.flush();
    gpu.set_depth_write(false);
    draw_list(world.batches, false, false);
    draw_list(world.sky_batches, true, false);
    gpu.flush();
    gpu.set_depth_write(true);
    gpu.clear_depth();
    if (world.sky_backdrop) {
        // The screen size is what the caller's camera draws into; the
        // backdrop follows it and is never made 0 wide.
        const glm::uvec2 screen = gpu.screen_size();
        if (screen.x > 0 && screen.y > 0 &&
            (screen.x != world.sky_backdrop->width() || screen.y != world.sky_backdrop->height())) {
            const std::uint32_t w = std::min<std::uint32_t>(screen.x, 65535), h = std::min<std::uint32_t>(screen.y, 65535);
            std::vector<std::uint8_t> black(std::size_t{w} * h * 4, 0);
            if (auto t = gpu.create_texture(w, h, black, {platform::TextureFilter::Linear})) world.sky_backdrop = std::move(*t);
        }
        gpu.copy_screen_to_texture(*world.sky_backdrop);
        set_world_uniforms(gpu, world);
    }
    add_counters(world, vis);
    return drawn;
}

}  // namespace

Result<void> draw_world(platform::Gpu& gpu, RenderWorld& world, Vec3 eye, float time, bool fullbright,
                        bool translucent, std::span<const EntityTransform> transforms) {
    set_world_uniforms(gpu, world);
    Result<void> drawn = ok();
    if (!translucent) {
        world.draw_counters = {};
        if (world.sky_origin) drawn = draw_sky_pass(gpu, world, eye, time);
    }
    fog_on_programs(gpu, world, world.environment.fog, eye, fullbright ? 1.0f : 0.0f);
    PassVisibility& vis = world.eye_pass;
    update_pass_visibility(vis, world, eye, world.bounds_test);
    auto& order = world.pass_order;
    order.clear();
    for (std::size_t i = 0; i < world.batches.size(); ++i) {
        if (stage_counts_opaque(world.batches[i]) == translucent) continue;
        std::optional<EntityTransform> t;
        if (!entity_placed(world.batches[i], transforms, t)) continue;
        const Vec3 d = moved_origin(world.batches[i], t) - eye;
        order.emplace_back(translucent ? glm::dot(d, d) : 0.0f, PassItem{i, t});
    }
    if (translucent) sort_farthest_first(order, [](const PassItem& item) { return item.batch; });
    for (const auto& [_, item] : order)
        keep_first_draw_error(drawn,
                              draw_model(gpu, world.batches[item.batch],
                                         ModelDrawArgs{world.programs, eye, time, item.entity, Vec3(0.0f), false, world.dynamic_lights}, vis),
                              "batch", item.batch);
    if (!translucent) {
        Result<void> portals = draw_portal_surfaces(gpu, world.camera_portals, eye, transforms);
        if (!portals && drawn) drawn = std::move(portals);
    }
    add_counters(world, vis);
    return drawn;
}

namespace {

// The translucent batches seen from the eye, farthest (along the view) first.
void order_translucent_batches(RenderWorld& world, Vec3 eye, Vec3 view_direction,
                               std::span<const EntityTransform> transforms) {
    auto& items = world.pass_order;
    items.clear();
    for (std::size_t i = 0; i < world.batches.size(); ++i) {
        const WorldBatch& m = world.batches[i];
        if (m.sky || stage_counts_opaque(m)) continue;
        std::optional<EntityTransform> t;
        if (!entity_placed(m, transforms, t)) continue;
        items.emplace_back(glm::dot(moved_origin(m, t) - eye, view_direction), PassItem{i, t});
    }
    sort_farthest_first(items, [](const PassItem& item) { return item.batch; });
}

}  // namespace

Result<void> draw_translucent_pass(platform::Gpu& gpu, RenderWorld& world, Vec3 eye, Vec3 view_direction, float time,
                                   bool fullbright, std::span<const EntityTransform> transforms) {
    set_world_uniforms(gpu, world);
    Result<void> drawn = ok();
    PassVisibility& vis = world.eye_pass;
    update_pass_visibility(vis, world, eye, world.bounds_test);
    fog_on_programs(gpu, world, world.environment.fog, eye, fullbright ? 1.0f : 0.0f);
    order_translucent_batches(world, eye, view_direction, transforms);
    for (const auto& [_, item] : world.pass_order)
        keep_first_draw_error(drawn,
                              draw_model(gpu, world.batches[item.batch],
                                         ModelDrawArgs{world.programs, eye, time, item.entity, Vec3(0.0f), false, world.dynamic_lights}, vis),
                              "batch", item.batch);
    add_counters(world, vis);
    return drawn;
}

void queue_translucent_pass(platform::Gpu& gpu, RenderWorld& world, Vec3 eye, Vec3 view_direction, float time,
                            std::span<const EntityTransform> transforms, const WorldLayerQueue& queue) {
    // The programs' own samplers (light atlas, sky backdrop) stay with the
    // queued layers; the queue sets every other uniform when it draws them.
    set_world_uniforms(gpu, world);
    PassVisibility& vis = world.eye_pass;
    update_pass_visibility(vis, world, eye, world.bounds_test);
    order_translucent_batches(world, eye, view_direction, transforms);
    std::vector<WorldLayer> layers;
    for (const auto& [_, item] : world.pass_order) {
        layers.clear();
        ModelDrawArgs args{world.programs, eye, time, item.entity, Vec3(0.0f), false, world.dynamic_lights};
        args.layers = &layers;
        // Collecting draws nothing, so it cannot fail.
        (void)draw_model(gpu, world.batches[item.batch], args, vis);
        if (!layers.empty()) queue(std::move(layers));
    }
    add_counters(world, vis);
}

}  // namespace orr
