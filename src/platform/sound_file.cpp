#include "platform/sound_file.hpp"

#include <algorithm>
#include <cstring>

#include <sndfile.h>

namespace orr::platform {

struct SoundDecoder::State {
    std::shared_ptr<const std::string> bytes;
    sf_count_t offset = 0;
    SNDFILE* file = nullptr;
    // 16-bit samples as the file decodes them, made once at opening so that
    // reading (on the audio thread, for streams) does not allocate.
    std::vector<short> scratch;

    ~State() {
        if (file) sf_close(file);
    }
};

namespace {

sf_count_t vio_length(void* user) { return static_cast<sf_count_t>(static_cast<SoundDecoder::State*>(user)->bytes->size()); }

sf_count_t vio_seek(sf_count_t offset, int whence, void* user) {
    auto* s = static_cast<SoundDecoder::State*>(user);
    const auto size = static_cast<sf_count_t>(s->bytes->size());
    sf_count_t base = 0;
    if (whence == SEEK_CUR) base = s->offset;
    if (whence == SEEK_END) base = size;
    const sf_count_t target = base + offset;
    if (target < 0 || target > size) return -1;
    s->offset = target;
    return s->offset;
}

sf_count_t vio_read(void* ptr, sf_count_t count, void* user) {
    auto* s = static_cast<SoundDecoder::State*>(user);
    const auto size = static_cast<sf_count_t>(s->bytes->size());
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, size - s->offset));
    if (n > 0) std::memcpy(ptr, s->bytes->data() + s->offset, static_cast<std::size_t>(n));
    s->offset += n;
    return n;
}

sf_count_t vio_write(const void*, sf_count_t, void*) { return 0; }
sf_count_t vio_tell(void* user) { return static_cast<SoundDecoder::State*>(user)->offset; }

SF_VIRTUAL_IO VIRTUAL_IO{vio_length, vio_seek, vio_read, vio_write, vio_tell};

constexpr std::size_t SCRATCH_FRAMES = 4096;

}  // namespace

SoundDecoder::SoundDecoder(std::unique_ptr<State> state, SoundInfo info) : state_(std::move(state)), info_(info) {}
SoundDecoder::SoundDecoder(SoundDecoder&&) noexcept = default;
SoundDecoder& SoundDecoder::operator=(SoundDecoder&&) noexcept = default;
SoundDecoder::~SoundDecoder() = default;

Result<SoundDecoder> SoundDecoder::open(std::shared_ptr<const std::string> bytes) {
    auto state = std::make_unique<State>();
    state->bytes = std::move(bytes);
    SF_INFO sf{};
    state->file = sf_open_virtual(&VIRTUAL_IO, SFM_READ, &sf, state.get());
    if (!state->file) return Error(sf_strerror(nullptr)).context("Unrecognised sound data");
    if (sf.channels <= 0 || sf.channels > 65535 || sf.samplerate <= 0) return Error("Invalid sound layout");
    // Every format comes out as 16-bit samples (float files clipped), so WAV
    // and MP3 give the same values on every machine.
    sf_command(state->file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    state->scratch.resize(SCRATCH_FRAMES * static_cast<std::size_t>(sf.channels));
    SoundInfo info;
    info.wav = (sf.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV;
    info.channels = static_cast<std::uint16_t>(sf.channels);
    info.sample_rate = static_cast<std::uint32_t>(sf.samplerate);
    if (sf.frames > 0 && sf.frames < SF_COUNT_MAX / sf.channels) {
        info.total_samples = static_cast<std::uint64_t>(sf.frames) * static_cast<std::uint64_t>(sf.channels);
    }
    return SoundDecoder(std::move(state), info);
}

Result<std::size_t> SoundDecoder::read(std::span<float> out) {
    const std::size_t whole = out.size() - out.size() % info_.channels;
    if (whole == 0) return std::size_t{0};
    std::size_t done = 0;
    while (done < whole) {
        const std::size_t want = std::min(whole - done, state_->scratch.size());
        const sf_count_t n = sf_read_short(state_->file, state_->scratch.data(), static_cast<sf_count_t>(want));
        if (n < 0 || (n == 0 && sf_error(state_->file) != SF_ERR_NO_ERROR)) {
            return Error(sf_strerror(state_->file)).context("Sound decoding failed");
        }
        for (sf_count_t i = 0; i < n; ++i) out[done + static_cast<std::size_t>(i)] = state_->scratch[static_cast<std::size_t>(i)] / 32768.0f;
        done += static_cast<std::size_t>(n);
        if (static_cast<std::size_t>(n) < want) break;
    }
    return done;
}

Result<void> SoundDecoder::rewind() {
    if (sf_seek(state_->file, 0, SEEK_SET) < 0) return Error(sf_strerror(state_->file)).context("Sound rewind failed");
    return ok();
}

Result<void> write_wav_16(const std::filesystem::path& path, std::uint16_t channels, std::uint32_t sample_rate,
                          std::span<const std::int16_t> samples) {
    SF_INFO sf{};
    sf.channels = channels;
    sf.samplerate = static_cast<int>(sample_rate);
    sf.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &sf);
    if (!file) return Error(sf_strerror(nullptr)).context("Cannot create " + path.string());
    const sf_count_t written = sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    const bool short_write = written != static_cast<sf_count_t>(samples.size());
    std::string why = short_write ? sf_strerror(file) : "";
    const int closed = sf_close(file);
    if (short_write) return Error(why).context("Cannot write " + path.string());
    if (closed != 0) return Error(sf_error_number(closed)).context("Cannot finish " + path.string());
    return ok();
}

}  // namespace orr::platform
