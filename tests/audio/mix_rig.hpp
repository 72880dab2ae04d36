// A sound manager with an output whose mixer the test pulls itself (no device),
// and the test tone it plays.
#pragma once

#include <utility>

#include "audio/sound_manager.hpp"
#include "fixturepack/wav.hpp"

namespace orr::test {

// A mono 440 Hz WAV at 22,050 Hz.
inline fixturepack::Bytes tone_wav(std::uint32_t ms) {
    return fixturepack::write_wav({.duration_ms = ms, .rate = 22050, .channels = 1}).value();
}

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
