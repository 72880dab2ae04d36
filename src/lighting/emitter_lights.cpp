#include "lighting/emitter_lights.hpp"

namespace orr {

std::vector<DynamicLight> collect_emitter_lights(std::span<const Emitter> emitters, const EmitterLight& emitter_light) {
    std::vector<DynamicLight> lights;
    if (!emitter_light) return lights;
    for (const Emitter& emitter : emitters)
        if (auto light = emitter_light(emitter)) lights.push_back(*light);
    return lights;
}

}  // namespace orr
