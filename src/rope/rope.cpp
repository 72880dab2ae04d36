#include "rope/rope.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "collision/box_trace.hpp"
#include "core/rotation.hpp"
#include "traversal/player_body.hpp"

namespace orr {

namespace {

constexpr float SUBSTEP = 1.0f / 120.0f;
constexpr float LONGEST_FRAME = 0.1f;
constexpr float KEPT_VELOCITY = 0.992f;
constexpr float FALL = 0.034722228f;
constexpr int PASSES = 16;
constexpr Vec3 POINT_BOX(0.7f, 0.7f, 0.7f);
constexpr int BOUNCES = 4;

float squared(Vec3 v) { return dot3(v, v); }

bool total_less(float a, float b) {
    auto key = [](float v) {
        std::uint32_t u = 0;
        std::memcpy(&u, &v, sizeof(v));
        return (u & 0x80000000u) != 0 ? ~u : (u | 0x80000000u);
    };
    return key(a) < key(b);
}

// Highest hand first, then nearest the anchor, then the other coordinates.
bool hold_before(const RopeHold& a, const RopeHold& b, Vec3 anchor) {
    if (a.hand.z != b.hand.z) return total_less(b.hand.z, a.hand.z);
    const float da = squared(a.hand - anchor), db = squared(b.hand - anchor);
    if (da != db) return total_less(da, db);
    if (a.hand.x != b.hand.x) return total_less(a.hand.x, b.hand.x);
    return total_less(a.hand.y, b.hand.y);
}

// Moves a point from `start` toward `end` through the world, at most four bounces.
Vec3 collide_point(const CollisionWorld& world, Vec3 start, Vec3 end, std::vector<Vec3>& normals, bool& stuck) {
    const Trace first = trace_box(world, start, end, POINT_BOX);
    if (first.start_solid) {
        stuck = trace_box(world, end, end, POINT_BOX).start_solid;
        return stuck ? start : end;
    }
    Vec3 at = start;
    Vec3 motion = end - start;
    for (int bounce = 0; bounce < BOUNCES; ++bounce) {
        const Trace t = bounce == 0 ? first : trace_box(world, at, at + motion, POINT_BOX);
        at += motion * t.fraction;
        if (t.fraction >= 1.0f) break;
        normals.push_back(t.normal);
        motion = clip_motion_against_planes(motion * (1.0f - t.fraction), normals);
        if (squared(motion) < 1e-10f) break;
    }
    return at;
}

void simulate(Rope& rope, float dt, const std::vector<RopeHold>& holds, const CollisionWorld& world) {
    const std::size_t n = rope.points.size();
    const bool held = !holds.empty();
    const Vec3 hand = held ? holds.back().hand : rope.last_hand;
    // One point has no segments: it stays at the anchor.
    const float seg = n > 1 ? rope.length / static_cast<float>(n - 1) : 0.0f;
    if (rope.previous.size() != n) rope.previous = rope.points;

    if (held && !rope.was_held && n > 1) {
        const Vec3 offset = hand - rope.anchor;
        const float reach = length3(offset);
        const Vec3 u = reach > 0.0f ? offset / reach : Vec3(0.0f, 0.0f, -1.0f);
        for (std::size_t i = 0; i < n; ++i) {
            const float along = static_cast<float>(i) * seg;
            rope.points[i] = along <= reach ? rope.anchor + u * along : hand - Vec3(0.0f, 0.0f, along - reach);
        }
        rope.previous = rope.points;
    }

    rope.clock += dt;
    int substep = 0;
    while (rope.clock + 1e-6f >= SUBSTEP) {
        ++substep;
        rope.clock = std::max(rope.clock - SUBSTEP, 0.0f);
        if (n < 2) {
            rope.points[0] = rope.anchor;
            rope.previous[0] = rope.anchor;
            continue;
        }
        Vec3 h(0.0f), u(0.0f);
        std::size_t k = 0;
        float d = 0.0f;
        if (held) {
            const Vec3 from = rope.was_held ? rope.last_hand : hand;
            const float reached = std::clamp(static_cast<float>(substep) * SUBSTEP / dt, 0.0f, 1.0f);
            h = from + (hand - from) * reached;
            const float distance = length3(h - rope.anchor);
            d = std::min(distance, rope.length);
            u = distance > 0.0f ? (h - rope.anchor) / distance : Vec3(0.0f);
            k = std::min(static_cast<std::size_t>(std::max(std::floor(d / seg), 0.0f)), n - 1);
        }

        const std::vector<Vec3> start = rope.points;
        std::vector<Vec3> motion(n, Vec3(0.0f));
        rope.points[0] = rope.anchor;
        for (std::size_t i = 1; i < n; ++i) {
            const Vec3 v = (rope.points[i] - rope.previous[i]) * KEPT_VELOCITY;
            rope.previous[i] = rope.points[i];
            if (i > k) {
                motion[i] = v - Vec3(0.0f, 0.0f, FALL);
                rope.points[i] += motion[i];
            } else {
                rope.points[i] = rope.anchor + u * (static_cast<float>(i) * seg);
            }
        }

        const Vec3 reference = held ? h : rope.anchor;
        for (int pass = 0; pass < PASSES; ++pass) {
            for (std::size_t i = k + 1; i < n; ++i) {
                if (i == k + 1) {
                    const float want = static_cast<float>(i) * seg - d;
                    const Vec3 offset = rope.points[i] - reference;
                    const float have = length3(offset);
                    if (have > 0.0f) rope.points[i] = reference + offset * (want / have);
                    continue;
                }
                const Vec3 offset = rope.points[i] - rope.points[i - 1];
                const float have = length3(offset);
                if (!(have > 0.0f)) continue;
                const Vec3 correction = offset * ((have - seg) / have * 0.5f);
                rope.points[i - 1] += correction;
                rope.points[i] -= correction;
            }
        }

        for (std::size_t i = k + 1; i < n; ++i) {
            std::vector<Vec3> normals;
            bool stuck = false;
            rope.points[i] = collide_point(world, start[i], rope.points[i], normals, stuck);
            if (stuck) {
                rope.previous[i] = rope.points[i];
                continue;
            }
            rope.previous[i] = rope.points[i] - clip_motion_against_planes(motion[i], normals);
        }
    }
    rope.was_held = held;
    rope.last_hand = hand;
    const bool drawn_apart = held && length3(holds.back().hand - holds.back().drawn_hand) > 0.01f;
    rope.hold_path = holds.size() > 1 || drawn_apart ? holds : std::vector<RopeHold>{};
}

}  // namespace

Rope new_rope(std::uint64_t id, Vec3 anchor, float length) {
    Rope rope;
    rope.id = id;
    rope.anchor = anchor;
    rope.length = length;
    const float wanted = std::isfinite(length) && length > 0.0f ? std::round(length / 16.0f) + 1.0f : 2.0f;
    const auto count = static_cast<std::size_t>(std::clamp(wanted, 2.0f, 64.0f));
    const float seg = length / static_cast<float>(count - 1);
    for (std::size_t i = 0; i < count; ++i)
        rope.points.push_back(anchor - Vec3(0.0f, 0.0f, seg * static_cast<float>(i)));
    rope.previous = rope.points;
    rope.last_hand = anchor;
    return rope;
}

std::vector<Rope> ropes_of_world(const CollisionWorld& world) {
    std::vector<Rope> ropes;
    for (const RopeEntity& entity : world.movement.ropes) ropes.push_back(new_rope(entity.entity, entity.top, entity.length));
    return ropes;
}

std::vector<RopeHold> merge_duplicate_grips(std::vector<RopeHold> holds) {
    std::vector<RopeHold> kept;
    for (const RopeHold& hold : holds) {
        if (!kept.empty() && squared(hold.hand - kept.back().hand) < 0.0001f &&
            squared(hold.drawn_hand - kept.back().drawn_hand) < 0.0001f)
            continue;
        kept.push_back(hold);
    }
    return kept;
}

std::vector<platform::Vertex> build_rope_mesh(const Rope& rope, Vec3 position, const Quat& rotation) {
    std::vector<RopeSample> samples = rope_samples(rope);
    if (samples.size() > MAX_ROPE_SAMPLES) samples.resize(MAX_ROPE_SAMPLES);
    const Quat inverse = quat_xyzw(-rotation.x, -rotation.y, -rotation.z, rotation.w);
    std::vector<platform::Vertex> vertices;
    vertices.reserve(samples.size() * ROPE_RING_VERTICES);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Vec3 before = samples[i == 0 ? 0 : i - 1].position;
        const Vec3 after = samples[std::min(i + 1, samples.size() - 1)].position;
        const Vec3 t = normalized(after - before).value_or(Vec3(0.0f, 0.0f, -1.0f));
        const Vec3 reference = std::fabs(t.x) < 0.8f ? Vec3(1.0f, 0.0f, 0.0f) : Vec3(0.0f, 1.0f, 0.0f);
        const Vec3 side = normalized(cross3(reference, t)).value_or(Vec3(0.0f, 1.0f, 0.0f));
        const Vec3 up = cross3(t, side);
        const float s = samples[i].t;
        for (std::uint32_t j = 0; j < ROPE_RING_VERTICES; ++j) {
            const float theta = static_cast<float>(j) * 2.0f * std::numbers::pi_v<float> / 8.0f;
            const float r = 1.25f * (1.0f + 0.1f * std::sin(3.0f * theta + 0.8f * s));
            const Vec3 world = samples[i].position + r * (std::cos(theta) * side + std::sin(theta) * up);
            platform::Vertex v;
            v.position = rotate_vector(inverse, world - position);
            v.texcoord = Vec2(static_cast<float>(j) / 8.0f + s / 64.0f, s / 24.0f);
            std::copy(std::begin(ROPE_COLOUR), std::end(ROPE_COLOUR), v.color);
            v.normal = Vec4(0.0f);
            vertices.push_back(v);
        }
    }
    return vertices;
}

void update_rope(std::vector<Rope>& ropes, float dt, std::span<const RopeHold> holds,
                 std::span<const RopeMeshLink> links, std::vector<RopeMesh>& meshes, const CollisionWorld& world) {
    const bool step = dt > 0.0f && std::isfinite(dt);
    const float frame = std::min(dt, LONGEST_FRAME);
    for (Rope& rope : ropes) {
        if (step) {
            std::vector<RopeHold> mine;
            for (const RopeHold& hold : holds)
                if (hold.id == rope.id) mine.push_back(hold);
            std::stable_sort(mine.begin(), mine.end(),
                             [&](const RopeHold& a, const RopeHold& b) { return hold_before(a, b, rope.anchor); });
            simulate(rope, frame, merge_duplicate_grips(std::move(mine)), world);
        }
        const auto link = std::find_if(links.begin(), links.end(), [&](const RopeMeshLink& l) { return l.id == rope.id; });
        const auto mesh = std::find_if(meshes.begin(), meshes.end(), [&](const RopeMesh& m) { return m.id == rope.id; });
        if (link == links.end() || mesh == meshes.end()) continue;
        const std::size_t before = mesh->vertices.size();
        mesh->vertices = build_rope_mesh(rope, link->position, link->rotation);
        if (mesh->vertices.size() != before || mesh->indices.empty()) {
            mesh->indices = rope_ring_indices(mesh->vertices.size() / ROPE_RING_VERTICES);
            mesh->normals.resize(mesh->vertices.size(), Vec3(0.0f, 0.0f, 1.0f));
        }
        if (mesh->vertices.empty()) continue;
        mesh->mins = mesh->maxs = mesh->vertices.front().position;
        for (const platform::Vertex& v : mesh->vertices) {
            mesh->mins = glm::min(mesh->mins, v.position);
            mesh->maxs = glm::max(mesh->maxs, v.position);
        }
    }
}

}  // namespace orr
