#include "wav.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include <sndfile.h>

namespace orr::fixturepack {

Result<std::vector<std::int16_t>> sound_samples(const SoundSpec& s) {
    if (s.channels != 1 && s.channels != 2) return make_error("Sounds have 1 or 2 channels");
    if (s.rate < 8000 || s.rate > 96000) return make_error("Sample rate must be 8000 to 96000");
    if (s.duration_ms == 0 || s.duration_ms > 600000) return make_error("Duration must be 1 ms to 600 s");
    if (!(s.amplitude > 0.0 && s.amplitude <= 1.0)) return make_error("Amplitude must be in (0, 1]");
    if (s.waveform == Waveform::tone && !(s.frequency > 0.0 && s.frequency < s.rate / 2.0))
        return make_error("Tone frequency must be above 0 and below half the rate");
    const std::uint64_t scaled = static_cast<std::uint64_t>(s.rate) * s.duration_ms;
    if (scaled % 1000 != 0) return make_error("Duration is not a whole number of frames at this rate");
    const std::uint32_t frames = static_cast<std::uint32_t>(scaled / 1000);

    std::vector<std::int16_t> out;
    out.reserve(static_cast<std::size_t>(frames) * s.channels);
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
        for (std::uint16_t c = 0; c < s.channels; ++c) out.push_back(sample);
    }
    return out;
}

Result<Bytes> write_wav(const SoundSpec& s) {
    const std::vector<std::int16_t> samples = TRY(sound_samples(s));
    const std::uint32_t block = 2u * s.channels;
    const auto data_size = static_cast<std::uint32_t>(samples.size() * 2);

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
    for (std::int16_t v : samples) w.i16(v);
    return w.take();
}

namespace {

// The MP3 grows in memory; libsndfile seeks back to write the gapless header.
struct MemoryFile {
    Bytes data;
    sf_count_t position = 0;
};

sf_count_t mem_length(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->data.size()); }

sf_count_t mem_seek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR) base = m->position;
    if (whence == SEEK_END) base = static_cast<sf_count_t>(m->data.size());
    if (base + offset < 0) return -1;
    m->position = base + offset;
    return m->position;
}

sf_count_t mem_read(void* ptr, sf_count_t count, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(m->data.size());
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, size - m->position));
    if (n > 0) std::memcpy(ptr, m->data.data() + m->position, static_cast<std::size_t>(n));
    m->position += n;
    return n;
}

sf_count_t mem_write(const void* ptr, sf_count_t count, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    const auto end = static_cast<std::size_t>(m->position + count);
    if (end > m->data.size()) m->data.resize(end);
    std::memcpy(m->data.data() + m->position, ptr, static_cast<std::size_t>(count));
    m->position += count;
    return count;
}

sf_count_t mem_tell(void* user) { return static_cast<MemoryFile*>(user)->position; }

}  // namespace

Result<Bytes> write_mp3(const SoundSpec& s) {
    const std::vector<std::int16_t> samples = TRY(sound_samples(s));
    SF_VIRTUAL_IO io{mem_length, mem_seek, mem_read, mem_write, mem_tell};
    MemoryFile file;
    SF_INFO info{};
    info.samplerate = static_cast<int>(s.rate);
    info.channels = s.channels;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE* out = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!out) return make_error(std::string("Cannot start an MP3: ") + sf_strerror(nullptr));
    // Written as floats: libsndfile 1.2.0's 16-bit path to the MPEG encoder
    // scrambles stereo.
    std::vector<float> floats(samples.size());
    std::transform(samples.begin(), samples.end(), floats.begin(), [](std::int16_t v) { return v / 32768.0f; });
    const sf_count_t frames = static_cast<sf_count_t>(samples.size() / s.channels);
    const sf_count_t written = sf_writef_float(out, floats.data(), frames);
    const std::string why = written != frames ? sf_strerror(out) : "";
    const int closed = sf_close(out);
    if (written != frames) return make_error("Cannot encode the MP3: " + why);
    if (closed != 0) return make_error(std::string("Cannot finish the MP3: ") + sf_error_number(closed));
    return std::move(file.data);
}

Result<Bytes> write_sound_for(std::string_view entry, const SoundSpec& spec) {
    if (entry.ends_with(".mp3")) return write_mp3(spec);
    return write_wav(spec);
}

}  // namespace orr::fixturepack
