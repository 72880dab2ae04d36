#include "traversal/current/water_current.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "bsp/entity_values.hpp"
#include "collision/box_trace.hpp"
#include "core/float.hpp"

namespace orr {
namespace {

float node_speed(const CurrentNode& n) { return n.active ? n.speed : 0.0f; }

Vec3 unit_or_zero(Vec3 v) { return normalized(v).value_or(Vec3(0.0f)); }

float float_or(const MapEntity& e, std::string_view key, float fallback) {
    auto v = entity_value(e, key);
    if (!v) return fallback;
    auto f = parse_entity_float(*v);
    return f && std::isfinite(*f) ? *f : fallback;
}

std::uint32_t spawnflags_of(const MapEntity& e) {
    auto v = entity_value(e, "spawnflags");
    if (!v) return 0;
    auto f = parse_entity_float(*v);
    return f ? saturating_cast<std::uint32_t>(*f) : 0;
}

}  // namespace

std::optional<CurrentSample> sample_water_current(Vec3 p, const WaterCurrent& current) {
    const auto& nodes = current.nodes;
    if (nodes.empty() || !nodes.front().active) return std::nullopt;
    bool found = false;
    float best_e = 0.0f, best_speed = 0.0f, best_along = 0.0f;
    float before = 0.0f;
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        const CurrentNode& a = nodes[i];
        const CurrentNode& b = nodes[i + 1];
        const Vec3 ab = b.origin - a.origin;
        const float len = length3(ab);
        if (len > 0.001f) {
            const float t = std::clamp(dot3(p - a.origin, ab) / (len * len), 0.0f, 1.0f);
            const Vec3 c = a.origin + ab * t;
            const float e = length3(p - c);
            const float r = a.radius + t * (b.radius - a.radius);
            if (r >= e && (!found || e < best_e)) {
                found = true;
                best_e = e;
                best_speed = (1.0f - t) * node_speed(a) + t * node_speed(b);
                best_along = before + t * len;
            }
        }
        before += len;
    }
    if (!found) return std::nullopt;

    const float ahead = best_along + best_speed;
    Vec3 direction(0.0f);
    float cap = nodes.back().maxspeed;
    bool reached = false;
    float total = 0.0f;
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        const Vec3 ab = nodes[i + 1].origin - nodes[i].origin;
        total += length3(ab);
        if (total > ahead) {
            direction = unit_or_zero(ab);
            cap = nodes[i + 1].maxspeed;
            reached = true;
            break;
        }
    }
    if (!reached) direction = unit_or_zero(nodes.back().origin - p);
    return CurrentSample{&current, best_e, direction * best_speed, cap};
}

void apply_water_currents(std::span<const WaterCurrent> currents, const CollisionWorld& world, Vec3 feet,
                          Vec3& velocity) {
    std::optional<CurrentSample> best;
    for (const WaterCurrent& current : currents) {
        if (current.water_only && (point_contents(world, feet) & CONTENTS_WATER) == 0) continue;
        auto sample = sample_water_current(feet, current);
        if (!sample) continue;
        if (!best || total_order_compare(sample->distance, best->distance) < 0) best = sample;
    }
    if (!best || dot3(best->flow, best->flow) < 0.001f) return;

    Vec3 v = velocity;
    if (best->current->damp_opposing) {
        const float o = dot3(unit_or_zero(v), unit_or_zero(best->flow));
        if (o < 0.0f) v = v * std::max(0.0f, 1.0f - (1.0f - o) / 6.0f);
    }
    Vec3 pushed = v + best->flow / 6.0f;
    const float old_speed = length3(v);
    const float new_speed = length3(pushed);
    if (new_speed < old_speed) {
        velocity = pushed;
    } else if (old_speed >= best->cap) {
        velocity = Vec3(v.x, v.y, pushed.z);
    } else {
        if (new_speed > best->cap) pushed = pushed * (best->cap / new_speed);
        velocity = pushed;
    }
}

Result<std::vector<WaterCurrent>> build_water_currents(std::span<const MapEntity> entities,
                                                       const CollisionWorld& world) {
    auto is_node = [](const MapEntity& e) {
        auto c = entity_value(e, "classname");
        return c && *c == "info_grav_pathnode";
    };
    std::vector<WaterCurrent> out;
    for (std::size_t start = 0; start < entities.size(); ++start) {
        if (!is_node(entities[start]) || (spawnflags_of(entities[start]) & 1) == 0) continue;
        WaterCurrent current;
        current.damp_opposing = (spawnflags_of(entities[start]) & 2) != 0;
        std::vector<std::size_t> visited;
        std::optional<std::size_t> at = start;
        while (at) {
            if (std::find(visited.begin(), visited.end(), *at) != visited.end()) return Error("Cyclic gravity path");
            visited.push_back(*at);
            const MapEntity& e = entities[*at];
            auto origin_text = entity_value(e, "origin");
            auto origin = origin_text ? parse_entity_vector(*origin_text) : std::nullopt;
            if (!origin) return Error("Missing current origin");
            current.nodes.push_back({*origin, float_or(e, "speed", 100.0f), float_or(e, "radius", 256.0f),
                                     float_or(e, "maxspeed", 200.0f), true});
            at.reset();
            if (auto target = entity_value(e, "target")) {
                for (std::size_t i = 0; i < entities.size(); ++i) {
                    auto name = entity_value(entities[i], "targetname");
                    if (is_node(entities[i]) && name && *name == *target) {
                        at = i;
                        break;
                    }
                }
            }
        }
        current.water_only = (point_contents(world, current.nodes.front().origin) & CONTENTS_WATER) != 0;
        out.push_back(std::move(current));
    }
    return out;
}

}  // namespace orr
