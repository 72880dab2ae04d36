// The light effects queued into the effect frame: flares of the frame's
// lights and the blob shadow. A missing texture turns its effect off.
#pragma once

#include "collision/collision_world.hpp"
#include "lighting/light_effects.hpp"
#include "render_fx/translucency.hpp"

namespace orr {

// Additive (blend mode 2); walls hide the flares through the depth test.
void draw_light_flares(EffectFrame& frame, const EffectTexture& flare_texture, Vec3 eye, Vec3 view_direction);
// Alpha blended (blend mode 1).
void draw_blob_shadow(EffectFrame& frame, const EffectTexture& shadow_texture, const PointTracer& trace,
                      Vec3 position);
void draw_blob_shadow(EffectFrame& frame, const EffectTexture& shadow_texture, const CollisionWorld& world,
                      Vec3 position);

}  // namespace orr
