#include "particles/emitter_lights.hpp"

namespace orr {

std::vector<DynamicLight> collect_emitter_lights(std::span<const Emitter> emitters, const EmitterLight& emitter_light) {
    std::vector<DynamicLight> lights;
    if (!emitter_light) return lights;
    for (const Emitter& emitter : emitters)
        if (auto light = emitter_light(emitter)) lights.push_back(*light);
    return lights;
}

}  // namespace orr

namespace orr {

std::optional<DynamicLight> map_emitter_light(const Emitter& emitter) {
    const EmitterDeclaration& d = emitter.declaration();
    if (!d.has_light() || !emitter.active) return std::nullopt;
    DynamicLight light;
    light.position = emitter.world_position;
    light.colour = emitter.light_sample ? d.light_colour * *emitter.light_sample : d.light_colour;
    light.radius = d.light_radius;
    light.models_only = d.light_only_entities == 1;
    return light;
}

}  // namespace orr
