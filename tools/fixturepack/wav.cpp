#include "wav.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orr::fixturepack {

Result<Bytes> write_wav(const SoundSpec& s) {
    if (s.channels != 1 && s.channels != 2) return make_error("Sounds have 1 or 2 channels");
    if (s.rate < 8000 || s.rate > 96000) return make_error("Sample rate must be 8000 to 96000");
    if (s.duration_ms == 0 || s.duration_ms > 600000) return make_error("Duration must be 1 ms to 600 s");
    if (!(s.amplitude > 0.0 && s.amplitude <= 1.0)) return make_error("Amplitude must be in (0, 1]");
    if (s.waveform == Waveform::tone && !(s.frequency > 0.0 && s.frequency < s.rate / 2.0))
        return make_error("Tone frequency must be above 0 and below half the rate");
    const std::uint64_t scaled = static_cast<std::uint64_t>(s.rate) * s.duration_ms;
    if (scaled % 1000 != 0) return make_error("Duration is not a whole number of frames at this rate");
    const std::uint32_t frames = static_cast<std::uint32_t>(scaled / 1000);
    const std::uint32_t block = 2u * s.channels;
    const std::uint32_t data_size = frames * block;

    ByteWriter w;
    w.text("RIFF");
    w.u32(36 + data_size);
    w.text("WAVE");
    w.text("fmt ");
    w.u32(16);
    w.u16(1);  // PCM
    w.u16(s.channels);
    w.u32(s.rate);
    w.u32(s.rate * block);
    w.u16(static_cast<std::uint16_t>(block));
    w.u16(16);
    w.text("data");
    w.u32(data_size);

    const std::uint32_t fade = std::max<std::uint32_t>(1, std::min<std::uint32_t>(frames / 4, s.rate / 200));
    std::uint32_t state = s.seed ? s.seed : 1;
    for (std::uint32_t i = 0; i < frames; ++i) {
        double v;
        if (s.waveform == Waveform::tone) {
            v = std::sin(2.0 * std::numbers::pi * s.frequency * static_cast<double>(i) / s.rate);
        } else {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            v = static_cast<double>(state) / 2147483647.5 - 1.0;
        }
        double env = 1.0;
        if (i < fade) env = static_cast<double>(i + 1) / fade;
        if (frames - i <= fade) env = std::min(env, static_cast<double>(frames - i) / fade);
        const auto sample = static_cast<std::int16_t>(std::lround(v * env * s.amplitude * 32767.0));
        for (std::uint16_t c = 0; c < s.channels; ++c) w.i16(sample);
    }
    return w.take();
}

}  // namespace orr::fixturepack
