#include "particles/particles.hpp"

namespace orr {

Result<MapEmitters> spawn_map_emitters(AssetPack&, const BspMap&) { return MapEmitters{}; }

}  // namespace orr
