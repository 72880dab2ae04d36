// The effect uniforms of the character material ("Dissolve", "Ghost",
// "Power") kept in step with the frame's appearance, so an actor's queued
// layers carry its look; and the dissolve wrapper of actor draws.
#pragma once

#include <functional>

#include "render_fx/translucency.hpp"

namespace orr {

struct ActorEffect {
    float dissolve = 0.0f;
    float power = 0.0f;
    bool ghost = false;
};

void use_model_effect_material(EffectFrame& frame, const platform::Material& material, const ActorEffect& effect);
void use_plain_model_material(EffectFrame& frame, const platform::Material& material);

// Draws with the stipple of x (clamped to 0..1); a stippled draw is flushed
// before the uniforms go back to zero, so only this draw dissolves.
void draw_dissolving(EffectFrame& frame, const platform::Material& material, float x,
                     const std::function<void()>& draw);
// A 1.4 x 2 quad with the texture through the shell's plain mesh draw.
void draw_dissolving_quad(EffectFrame& frame, const platform::Material& material, float x,
                          const platform::Texture* texture);

}  // namespace orr
