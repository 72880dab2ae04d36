// A sound manager with an output whose mixer the test pulls itself (no device).
#pragma once

#include <utility>

#include "audio/sound_manager.hpp"

namespace orr::test {

struct MixRig {
    audio::GameMixer mixer;
    audio::SoundManager m;

    MixRig() { m.output = audio::AudioOutputHandle{nullptr, mixer.handle()}; }

    // Left and right energy of n frames.
    std::pair<double, double> energy(std::size_t frames) {
        double l = 0.0;
        double r = 0.0;
        for (std::size_t i = 0; i < frames; ++i) {
            const float a = mixer.next().value_or(0.0f);
            const float b = mixer.next().value_or(0.0f);
            l += double(a) * a;
            r += double(b) * b;
        }
        return {l, r};
    }
};

}  // namespace orr::test
