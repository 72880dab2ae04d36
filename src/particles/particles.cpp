#include "particles/particles.hpp"

namespace orr {

void update_model_emitters(ParticleSystem&, float, float, const EmitterPlacement&, const EmitterGate&, Vec3,
                           const FogState&) {}

Result<MapEmitters> spawn_map_emitters(AssetPack&, const BspMap&) { return MapEmitters{}; }

}  // namespace orr
