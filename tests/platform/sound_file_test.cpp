// Sound files: WAV and MP3 decoded from memory as 16-bit samples, the WAV writer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "fixturepack/wav.hpp"
#include "platform/sound_file.hpp"

namespace orr::platform {
namespace {

std::shared_ptr<const std::string> shared(const fixturepack::Bytes& b) {
    return std::make_shared<const std::string>(b.begin(), b.end());
}

std::vector<float> read_all(SoundDecoder& d) {
    std::vector<float> all;
    std::vector<float> chunk(1000 * d.info().channels);
    for (;;) {
        Result<std::size_t> n = d.read(chunk);
        EXPECT_TRUE(n);
        if (!n || *n == 0) break;
        all.insert(all.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(*n));
    }
    return all;
}

struct Mp3Case {
    std::uint32_t rate;
    std::uint16_t channels;
    std::uint32_t duration_ms;
    std::uint64_t frames;
};

// The fixture writer's MP3s carry their exact length: the decoder returns
// every frame written, no encoder delay or padding.
TEST(SoundDecoder, ReadsFixtureMp3WithExactFrameCounts) {
    const Mp3Case cases[] = {{22050, 1, 1000, 22050}, {44100, 2, 500, 22050}, {48000, 2, 250, 12000}, {8000, 1, 1500, 12000}};
    for (const Mp3Case& c : cases) {
        SCOPED_TRACE(c.rate);
        fixturepack::SoundSpec spec{.frequency = 440.0, .duration_ms = c.duration_ms, .rate = c.rate, .channels = c.channels};
        Result<fixturepack::Bytes> mp3 = fixturepack::write_mp3(spec);
        ASSERT_TRUE(mp3) << mp3.error().full();
        Result<SoundDecoder> d = SoundDecoder::open(shared(*mp3));
        ASSERT_TRUE(d) << d.error().full();
        EXPECT_FALSE(d->info().wav);
        EXPECT_EQ(d->info().channels, c.channels);
        EXPECT_EQ(d->info().sample_rate, c.rate);
        EXPECT_EQ(d->info().total_samples.value_or(0), c.frames * c.channels);
        const std::vector<float> all = read_all(*d);
        ASSERT_EQ(all.size(), c.frames * c.channels);
        float peak = 0.0f;
        for (float v : all) {
            peak = std::max(peak, std::abs(v));
            // 16-bit values over 32768, whatever the format.
            EXPECT_EQ(v * 32768.0f, std::trunc(v * 32768.0f));
        }
        EXPECT_GT(peak, 0.3f);
        EXPECT_LT(peak, 0.7f);
        // Close to what was encoded (LAME keeps a 440 Hz tone well).
        const std::vector<std::int16_t> want = fixturepack::sound_samples(spec).value();
        double error = 0.0;
        double signal = 0.0;
        for (std::size_t i = 0; i < all.size(); ++i) {
            const double w = want[i] / 32768.0;
            error += (all[i] - w) * (all[i] - w);
            signal += w * w;
        }
        EXPECT_GT(10.0 * std::log10(signal / error), 20.0);
        // Played again from the start: the same length, the same sound (the
        // MP3 decoder may differ by a step in a few samples after a seek).
        ASSERT_TRUE(d->rewind());
        const std::vector<float> again = read_all(*d);
        ASSERT_EQ(again.size(), all.size());
        for (std::size_t i = 0; i < all.size(); ++i) ASSERT_NEAR(again[i], all[i], 4.0f / 32768.0f) << i;
    }
}

TEST(SoundDecoder, WavSamplesAreTheIntegersOver32768) {
    fixturepack::SoundSpec spec{.duration_ms = 100, .rate = 8000, .channels = 2};
    const std::vector<std::int16_t> want = fixturepack::sound_samples(spec).value();
    Result<SoundDecoder> d = SoundDecoder::open(shared(fixturepack::write_wav(spec).value()));
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->info().wav);
    const std::vector<float> all = read_all(*d);
    ASSERT_EQ(all.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(all[i], want[i] / 32768.0f) << i;
}

TEST(SoundDecoder, RefusesWhatIsNoSound) {
    for (const char* bytes : {"", "not a sound at all", "RIFF\x10\0\0\0WAVEfmt "}) {
        Result<SoundDecoder> d = SoundDecoder::open(std::make_shared<const std::string>(bytes));
        ASSERT_FALSE(d) << bytes;
        EXPECT_EQ(d.error().message(), "Unrecognised sound data");
    }
}

TEST(WriteWav16, WritesWhatTheDecoderReadsBack) {
    const auto dir = std::filesystem::temp_directory_path() / ("orr-sound-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::vector<std::int16_t> samples = {0, 16383, -16383, 32767, -32768, 1};
    ASSERT_TRUE(write_wav_16(dir / "a.wav", 2, 44100, samples));
    std::ifstream in(dir / "a.wav", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(bytes.size(), 44u + samples.size() * 2);
    Result<SoundDecoder> d = SoundDecoder::open(std::make_shared<const std::string>(bytes));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->info().sample_rate, 44100u);
    const std::vector<float> all = read_all(*d);
    ASSERT_EQ(all.size(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(all[i], samples[i] / 32768.0f);
    EXPECT_FALSE(write_wav_16(dir / "missing" / "b.wav", 2, 44100, samples));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orr::platform
