#include "collision/movement_entities.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "bsp/entity_placements.hpp"
#include "bsp/entity_values.hpp"
#include "core/float.hpp"

namespace orr {
namespace {

constexpr float GRAVITY = 800.0f;

std::optional<float> finite_float(const MapEntity& entity, std::string_view key) {
    auto v = entity_value(entity, key);
    if (!v) return std::nullopt;
    auto f = parse_entity_float(*v);
    if (!f || !std::isfinite(*f)) return std::nullopt;
    return f;
}

}  // namespace

Result<MovementEntities> read_movement_entities(const BspMap& map) {
    MovementEntities out;
    for (std::size_t i = 0; i < map.entities.size(); ++i) {
        const MapEntity& entity = map.entities[i];
        auto classname = entity_value(entity, "classname");
        if (!classname) continue;
        const bool rope = *classname == "func_rope";
        const bool accelerate = *classname == "trigger_accelerate";
        if (!rope && !accelerate && *classname != "trigger_push") continue;
        if (!rope)
            if (auto flags = finite_float(entity, "spawnflags"); flags && (saturating_cast<std::uint32_t>(*flags) & 4))
                continue;

        auto model_value = entity_value(entity, "model");
        auto model = model_value ? inline_model_number(*model_value, UINT64_MAX) : std::nullopt;
        if (!model) return Error("Movement entity lacks inline model");
        if (*model >= map.models.size()) return Error("Movement inline model out of range");
        const auto model_number = static_cast<std::uint32_t>(*model);
        const BspModel& bounds = map.models[model_number];
        const Vec3 origin = entity_origin_or_zero(entity);

        if (rope) {
            out.ropes.push_back({i, model_number, origin, Vec3(origin.x, origin.y, origin.z + bounds.maxs.z),
                                 bounds.maxs.z - bounds.mins.z, true});
            continue;
        }

        PushEntity push;
        push.entity = i;
        push.origin = origin;
        push.accelerate = accelerate;
        std::optional<Vec3> target;
        if (auto name = entity_value(entity, "target")) {
            for (const auto& other : map.entities) {
                auto other_name = entity_value(other, "targetname");
                if (!other_name || *other_name != *name) continue;
                auto o = entity_value(other, "origin");
                target = o ? parse_entity_vector(*o) : std::nullopt;
                break;
            }
        }
        if (target) {
            const float height = target->z - origin.z;
            if (height <= 0.0f) return Error(fmt::format("Push {} has a target below its launch origin", i));
            const float time = std::sqrt(2.0f * height / GRAVITY);
            push.vector = Vec3((target->x - origin.x) / time, (target->y - origin.y) / time, time * GRAVITY);
            push.aimed = true;
        } else {
            const float angle = finite_float(entity, "angle").value_or(0.0f);
            if (angle == -1.0f) {
                push.vector = Vec3(0.0f, 0.0f, 1.0f);
            } else if (angle == -2.0f) {
                push.vector = Vec3(-0.0f, -0.0f, -1.0f);
            } else {
                const float a = angle * DEGREES_TO_RADIANS;
                push.vector = Vec3(std::cos(a), std::sin(a), 0.0f);
            }
        }
        push.shape = TRY(build_inline_model_shape(map, model_number, origin, QUAT_IDENTITY, false));
        push.speed = std::clamp(finite_float(entity, "speed").value_or(1000.0f), -1.0f, 10000.0f);
        out.pushes.push_back(std::move(push));
    }
    return out;
}

}  // namespace orr
