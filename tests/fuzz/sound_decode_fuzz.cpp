// fuzz-libs: orr_audio
// fuzz-seeds: sound
// Arbitrary sound files: a decoded level sound is never empty, never above
// the limit, holds only finite samples at a rate the mixer takes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "audio/decoded_sound.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto bytes = std::make_shared<const std::string>(reinterpret_cast<const char*>(data), size);
    orr::Result<orr::audio::DecodedSound> sound = orr::audio::decode_level_sound(bytes);
    if (!sound) return 0;
    if (sound->size() == 0 || sound->size() > orr::audio::MAX_SOUND_SAMPLES) std::abort();
    if (sound->sample_rate < 8000 || sound->sample_rate > 96000) std::abort();
    for (float s : *sound->samples) {
        if (!std::isfinite(s)) std::abort();
    }
    return 0;
}
