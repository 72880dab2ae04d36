// Emitters and systems built in code for the particle tests.
#pragma once

#include <memory>

#include "particles/particle_system.hpp"

namespace orr::test {

inline Emitter make_emitter(EmitterDeclaration d, std::size_t frames = 1, std::uint8_t additive = 0) {
    Emitter e;
    auto art = std::make_shared<EmitterArt>();
    art->declaration = std::move(d);
    for (std::size_t i = 0; i < frames; ++i) {
        art->sprite.textures.push_back("frame");
        art->frames.push_back(std::make_shared<const platform::Texture>());
    }
    e.art = std::move(art);
    e.additive = additive;
    return e;
}

inline EmitterDeclaration continuous(float rate, float life) {
    EmitterDeclaration d;
    d.model = "smoke";
    d.spawn_rate = rate;
    d.life_min = life;
    d.life_max = life;
    return d;
}

}  // namespace orr::test
