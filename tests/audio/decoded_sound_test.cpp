// Decoding level sounds: layouts, limits, the mono mix.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "audio/decoded_sound.hpp"
#include "audio/mixer.hpp"
#include "audio/stream.hpp"
#include "fixturepack/wav.hpp"

namespace orr::audio {
namespace {

// A 16-bit PCM WAV of `frames` frames, every sample `value`.
std::shared_ptr<const std::string> wav(std::uint16_t channels, std::uint32_t rate, std::uint64_t frames,
                                       std::int16_t value = 1000, std::int16_t right = 1000) {
    const std::uint64_t data = frames * channels * 2;
    std::string b;
    auto u32 = [&](std::uint64_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xff)); };
    auto u16 = [&](std::uint32_t v) { for (int i = 0; i < 2; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xff)); };
    b += "RIFF";
    u32(36 + data);
    b += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    u32(rate * channels * 2);
    u16(channels * 2);
    u16(16);
    b += "data";
    u32(data);
    b.reserve(b.size() + data);
    for (std::uint64_t f = 0; f < frames; ++f) {
        for (std::uint16_t c = 0; c < channels; ++c) u16(static_cast<std::uint16_t>(c == 1 ? right : value));
    }
    return std::make_shared<const std::string>(std::move(b));
}

struct LayoutCase {
    const char* name;
    std::uint16_t channels;
    std::uint32_t rate;
    std::uint64_t frames;
    const char* error;  // nullptr: accepted
};

TEST(DecodeLevelSound, Limits) {
    const std::vector<LayoutCase> cases = {
        {"mono 8000 Hz", 1, 8000, 100, nullptr},
        {"stereo 96000 Hz", 2, 96000, 100, nullptr},
        {"7999 Hz", 1, 7999, 100, "Unsupported audio layout"},
        {"96001 Hz", 1, 96001, 100, "Unsupported audio layout"},
        {"three channels", 3, 22050, 100, "Unsupported audio layout"},
        {"empty", 1, 22050, 0, "Empty or oversized sound"},
        {"4,000,000 stereo frames", 2, 8000, 4'000'000, nullptr},
        {"4,000,001 stereo frames", 2, 8000, 4'000'001, "Empty or oversized sound"},
        {"8,000,001 mono samples", 1, 8000, 8'000'001, "Empty or oversized sound"},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        Result<DecodedSound> s = decode_level_sound(wav(c.channels, c.rate, c.frames));
        if (c.error) {
            ASSERT_FALSE(s);
            EXPECT_EQ(s.error().full(), c.error);
        } else {
            ASSERT_TRUE(s) << s.error().full();
            EXPECT_EQ(s->size(), c.frames);
            EXPECT_EQ(s->sample_rate, c.rate);
        }
    }
}

TEST(DecodeLevelSound, StereoIsTheMeanAndSamplesAreSixteenBitOver32768) {
    Result<DecodedSound> s = decode_level_sound(wav(2, 22050, 3, 16384, -8192));
    ASSERT_TRUE(s);
    for (float v : *s->samples) EXPECT_EQ(v, (0.5f + -0.25f) / 2.0f);
    EXPECT_EQ(downmix_to_mono(std::vector<float>{-0.0f, -0.0f}, 2)[0], -0.0f);
    EXPECT_TRUE(std::signbit(downmix_to_mono(std::vector<float>{-0.0f, -0.0f}, 2)[0]));
}

TEST(DecodeLevelSound, FixturePackWavAndGarbage) {
    fixturepack::SoundSpec spec;
    spec.duration_ms = 1000;
    spec.rate = 22050;
    Result<fixturepack::Bytes> bytes = fixturepack::write_wav(spec);
    ASSERT_TRUE(bytes);
    Result<DecodedSound> s = decode_level_sound(std::make_shared<const std::string>(bytes->begin(), bytes->end()));
    ASSERT_TRUE(s) << s.error().full();
    EXPECT_EQ(s->size(), 22050u);
    EXPECT_FALSE(decode_level_sound(std::make_shared<const std::string>("not a sound at all")));
    // A header cut short.
    const std::shared_ptr<const std::string> whole = wav(1, 8000, 10);
    EXPECT_FALSE(decode_level_sound(std::make_shared<const std::string>(whole->substr(0, 20))));
}

std::size_t drain(Source& s, std::size_t limit) {
    std::size_t n = 0;
    while (n < limit && s.next()) ++n;
    return n;
}

TEST(DecodedStream, SkipRepeatAndEnd) {
    auto once = DecodedStream::open(wav(2, 8000, 8000), false);
    ASSERT_TRUE(once);
    EXPECT_EQ(drain(**once, 100000), 16000u);
    EXPECT_DOUBLE_EQ(*(*once)->total_duration(), 1.0);

    auto skipped = DecodedStream::open(wav(1, 8000, 8000), false, 0.25);
    ASSERT_TRUE(skipped);
    EXPECT_EQ(drain(**skipped, 100000), 6000u);
    auto past = DecodedStream::open(wav(1, 8000, 8000), false, 2.0);
    ASSERT_TRUE(past);
    EXPECT_TRUE((*past)->finished());
    EXPECT_FALSE((*past)->next());
    // A negative offset plays from the start.
    EXPECT_EQ(drain(**DecodedStream::open(wav(1, 8000, 100), false, -1.0), 1000), 100u);

    auto repeating = DecodedStream::open(wav(1, 8000, 1000, 1000), true);
    ASSERT_TRUE(repeating);
    EXPECT_EQ(drain(**repeating, 5500), 5500u);
    EXPECT_FALSE((*repeating)->total_duration());
    EXPECT_FALSE(DecodedStream::open(std::make_shared<const std::string>("junk"), false));
}

struct RateCase {
    std::uint32_t rate;
    std::uint16_t channels;
    std::uint64_t frames;
    bool mp3;
};

// Music and voices come as WAV or MP3: the same exact counts, also as a level sound.
TEST(DecodedStream, ExactFrameCountsAtTheMixRate) {
    const RateCase cases[] = {{22050, 1, 22050, false}, {48000, 2, 48000, false}, {48000, 1, 4800, false},
                              {22050, 1, 22050, true}, {48000, 2, 48000, true}};
    for (const RateCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + (c.mp3 ? " mp3" : " wav"));
        std::shared_ptr<const std::string> bytes = wav(c.channels, c.rate, c.frames);
        if (c.mp3) {
            fixturepack::SoundSpec spec{.duration_ms = static_cast<std::uint32_t>(c.frames * 1000 / c.rate),
                                        .rate = c.rate, .channels = c.channels};
            Result<fixturepack::Bytes> mp3 = fixturepack::write_mp3(spec);
            ASSERT_TRUE(mp3);
            bytes = std::make_shared<const std::string>(mp3->begin(), mp3->end());
        }
        Result<DecodedSound> level = decode_level_sound(bytes);
        ASSERT_TRUE(level) << level.error().full();
        EXPECT_EQ(level->size(), c.frames);
        auto stream = DecodedStream::open(bytes, false);
        ASSERT_TRUE(stream);
        StereoConverter conv(std::move(*stream));
        std::size_t n = 0;
        StereoFrame f;
        while (conv.next_frame(f)) ++n;
        EXPECT_EQ(n, (c.frames * 44100 + c.rate - 1) / c.rate);
    }
}

}  // namespace
}  // namespace orr::audio
