#include "movie/movie_decoder.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixturepack/bytes.hpp"
#include "fixturepack/film.hpp"

namespace orr::movie {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Films written byte by byte, so each case shows the one fault it has.
struct Film {
    Bytes bytes;

    explicit Film(std::uint16_t rate = 30, std::uint16_t magic = 0x1084, std::uint32_t marker = 0xFFFFFFFF) {
        u16(magic);
        u32(marker);
        u16(rate);
    }
    Film& u16(std::uint16_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        return *this;
    }
    Film& u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v));
        return u16(static_cast<std::uint16_t>(v >> 16));
    }
    Film& chunk(std::uint16_t id, std::uint16_t argument, const Bytes& payload) {
        return chunk_declaring(id, static_cast<std::uint32_t>(payload.size()), argument, payload);
    }
    Film& chunk_declaring(std::uint16_t id, std::uint32_t size, std::uint16_t argument, const Bytes& payload) {
        u16(id);
        u32(size);
        u16(argument);
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        return *this;
    }
    Film& info(std::uint16_t width = 16, std::uint16_t height = 16, std::uint16_t block = 8, std::uint16_t sub = 4) {
        Film payload;
        payload.bytes.clear();
        payload.u16(width).u16(height).u16(block).u16(sub);
        return chunk(CHUNK_INFO, 0, payload.bytes);
    }
    Film& frame(const Bytes& codes, std::uint16_t motion = 0) { return chunk(CHUNK_FRAME, motion, codes); }
    MovieDecoder::Bytes shared() const { return std::make_shared<const Bytes>(bytes); }
};

// One white cell and one vector of it.
const Bytes WHITE_BOOK{0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x80, 0, 0, 0, 0};
// Four blocks of one 16x16 macroblock, each painting vector 0 at scale 2.
const Bytes WHITE_FRAME{0x00, 0xAA, 0, 0, 0, 0};

std::string open_error(const Film& film) {
    auto decoder = MovieDecoder::open(film.shared());
    return decoder ? "opened" : decoder.error().full();
}

std::string first_frame_error(const Film& film) {
    auto decoder = MovieDecoder::open(film.shared());
    if (!decoder) return "open: " + decoder.error().full();
    auto step = decoder->next_frame();
    return step ? "decoded" : step.error().full();
}

std::array<std::uint8_t, 4> pixel(const MovieDecoder& d, std::uint32_t x, std::uint32_t y) {
    const auto frame = d.current_frame();
    const std::size_t at = (std::size_t{y} * d.width() + x) * 4;
    return {frame[at], frame[at + 1], frame[at + 2], frame[at + 3]};
}

TEST(MovieDecoder, SmallestFileShowsOneWhiteFrame) {
    Film film;
    film.info().chunk(CHUNK_CODEBOOK, 0x0101, WHITE_BOOK).frame(WHITE_FRAME);
    ASSERT_EQ(film.bytes.size(), 56u);
    auto decoder = MovieDecoder::open(film.shared());
    ASSERT_TRUE(decoder) << decoder.error().full();
    EXPECT_EQ(decoder->width(), 16);
    EXPECT_EQ(decoder->height(), 16);
    EXPECT_EQ(decoder->frame_rate(), 30);
    EXPECT_EQ(decoder->frame_count(), 1u);
    EXPECT_EQ(decoder->decoded_count(), 0u);
    EXPECT_EQ(pixel(*decoder, 0, 0), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
    ASSERT_EQ(decoder->next_frame().value(), FrameStep::Decoded);
    EXPECT_EQ(decoder->decoded_count(), 1u);
    for (std::uint32_t y = 0; y < 16; ++y)
        for (std::uint32_t x = 0; x < 16; ++x)
            ASSERT_EQ(pixel(*decoder, x, y), (std::array<std::uint8_t, 4>{255, 255, 255, 255})) << x << "," << y;
    EXPECT_EQ(decoder->next_frame().value(), FrameStep::End);
    EXPECT_EQ(decoder->next_frame().value(), FrameStep::End);
}

struct OpenCase {
    const char* name;
    Film film;
    const char* message;
};

Film with_frames(std::uint16_t rate, std::uint32_t frames) {
    Film film(rate);
    film.info();
    for (std::uint32_t i = 0; i < frames; ++i) film.frame({});
    return film;
}

TEST(MovieDecoder, OpeningRefusesInOrder) {
    Film short_file;
    short_file.info();
    short_file.bytes.resize(23);
    Film too_big(30);
    too_big.bytes.resize(MAX_MOVIE_SIZE + 1, 0);
    Film bad_magic_and_rate(0, 0x1085);
    bad_magic_and_rate.info().frame({});
    Film bad_marker(30, 0x1084, 0xFFFFFFFE);
    bad_marker.info().frame({});
    Film partial_header;
    partial_header.info().frame({});
    partial_header.bytes.resize(partial_header.bytes.size() + 7, 0);
    Film past_end;
    past_end.info().chunk_declaring(CHUNK_FRAME, 9, 0, {1, 2, 3, 4, 5, 6, 7, 8});
    Film oversize;
    oversize.info().chunk_declaring(CHUNK_FRAME, MAX_CHUNK_PAYLOAD + 1, 0, {1, 2, 3, 4, 5, 6, 7, 8});
    Film two_infos;
    two_infos.info().info().frame({});
    Film long_info;
    long_info.chunk(CHUNK_INFO, 0, Bytes(10, 16)).frame({});
    Film wide;
    wide.info(2064, 16).frame({});
    Film odd_height;
    odd_height.info(16, 24).frame({});
    Film tiny;
    tiny.info(0, 16).frame({});
    Film blocks;
    blocks.info(16, 16, 16, 4).frame({});
    Film early_book;
    early_book.chunk(CHUNK_CODEBOOK, 0x0101, WHITE_BOOK).info().frame({});
    Film early_frame;
    early_frame.frame({}).info();
    Film sound;
    sound.info().frame({}).chunk(0x1020, 0, {});
    Film no_frames;
    no_frames.info();

    std::vector<OpenCase> cases{
        {"23 bytes", short_file, "Invalid movie size"},
        {"above 128 MiB", too_big, "Invalid movie size"},
        {"magic before rate", bad_magic_and_rate, "Not a RoQ movie"},
        {"marker", bad_marker, "Not a RoQ movie"},
        {"rate 0", with_frames(0, 1), "Invalid movie rate"},
        {"rate 61", with_frames(61, 1), "Invalid movie rate"},
        {"seven bytes of a header", partial_header, "Truncated movie chunk"},
        {"payload past the end", past_end, "Invalid movie chunk size"},
        {"payload above 16 MiB", oversize, "Invalid movie chunk size"},
        {"second info", two_infos, "Repeated/invalid movie dimensions"},
        {"info of 10 bytes", long_info, "Repeated/invalid movie dimensions"},
        {"width 2064", wide, "Invalid movie dimensions"},
        {"height 24", odd_height, "Invalid movie dimensions"},
        {"width 0", tiny, "Invalid movie dimensions"},
        {"block 16", blocks, "Unsupported movie block sizes"},
        {"codebook first", early_book, "Codebook before movie dimensions"},
        {"frame first", early_frame, "Frame before dimensions"},
        {"sound chunk", sound, "Unsupported movie chunk 1020"},
        {"24 bytes, no frame", no_frames, "Invalid movie duration"},
        {"18,001 frames at 30", with_frames(30, 18'001), "Invalid movie duration"},
        {"601 frames at 1", with_frames(1, 601), "Invalid movie duration"},
    };
    for (const auto& c : cases) EXPECT_EQ(open_error(c.film), c.message) << c.name;
    EXPECT_EQ(no_frames.bytes.size(), 24u);

    Film widest;
    widest.info(2048, 16).frame({});
    EXPECT_EQ(open_error(widest), "opened");
    EXPECT_EQ(open_error(with_frames(30, 18'000)), "opened");
    EXPECT_EQ(open_error(with_frames(60, 36'000)), "opened");
}

TEST(MovieDecoder, CodeStreamFailures) {
    struct Case {
        const char* name;
        Bytes codes;
        const char* message;
    };
    const std::vector<Case> cases{
        {"no word", {}, "Truncated movie word"},
        {"one byte of a word", {0xAA}, "Truncated movie word"},
        // 0xAA00: codes 2 2 2 2, the second vector index missing.
        {"vector index missing", {0x00, 0xAA, 0}, "Truncated movie vector"},
        // Motion 0xFF from (0, 0): source (-7, -7).
        {"motion above the left edge", {0x00, 0x40, 0xFF}, "Movie motion outside frame"},
        // Motion 0x00 from (8, 8): source (16, 16), past the right edge.
        {"motion past the right edge", {0x00, 0x01, 0x00}, "Movie motion outside frame"},
        // Split, then four literal cells for the first quarter; the second is short.
        {"literal cell missing", {0x00, 0xFF, 0, 0, 0, 0, 0, 0, 0}, "Truncated movie vector"},
        {"three bytes left", {0x00, 0xAA, 0, 0, 0, 0, 7, 7, 7}, "Trailing movie frame data: 3 bytes after frame 0"},
    };
    for (const auto& c : cases) {
        Film film;
        film.info().chunk(CHUNK_CODEBOOK, 0x0101, WHITE_BOOK).frame(c.codes);
        EXPECT_EQ(first_frame_error(film), c.message) << c.name;
    }
    for (const Bytes& tolerated : {Bytes{0x00, 0xAA, 0, 0, 0, 0, 7}, Bytes{0x00, 0xAA, 0, 0, 0, 0, 7, 7}}) {
        Film film;
        film.info().chunk(CHUNK_CODEBOOK, 0x0101, WHITE_BOOK).frame(tolerated);
        EXPECT_EQ(first_frame_error(film), "decoded") << tolerated.size();
    }
}

TEST(MovieDecoder, TrailingDataNamesTheFramesBefore) {
    Film film;
    film.info().chunk(CHUNK_CODEBOOK, 0x0101, WHITE_BOOK).frame(WHITE_FRAME).frame({0, 0, 1, 2, 3, 4});
    auto decoder = MovieDecoder::open(film.shared());
    ASSERT_TRUE(decoder);
    ASSERT_TRUE(decoder->next_frame());
    auto second = decoder->next_frame();
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().full(), "Trailing movie frame data: 4 bytes after frame 1");
}

TEST(MovieDecoder, CodebookCounts) {
    struct Case {
        const char* name;
        std::uint16_t argument;
        std::size_t payload;
        const char* result;
    };
    const std::vector<Case> cases{
        {"256 cells, no vectors", 0x0000, 1536, "decoded"},
        {"256 cells and vectors", 0x0000, 2560, "decoded"},
        {"256 cells and one vector", 0x0001, 1540, "decoded"},
        {"one cell, 256 vectors", 0x0100, 6 + 1024, "decoded"},
        {"one cell, no vectors", 0x0100, 6, "decoded"},
        {"a byte short", 0x0101, 9, "Invalid movie codebook length"},
        {"between the sizes", 0x0000, 2000, "Invalid movie codebook length"},
    };
    for (const auto& c : cases) {
        Film film;
        film.info().chunk(CHUNK_CODEBOOK, c.argument, Bytes(c.payload, 0x80)).frame({0, 0});
        EXPECT_EQ(first_frame_error(film), c.result) << c.name;
    }
}

TEST(MovieDecoder, CodebooksReplaceOnlyTheirFirstEntries) {
    // Book A: 256 cells (cell 0 grey 40, cell 1 grey 200) and no vectors, so
    // vector 0 keeps its initial four zeros. Book B: one cell and one vector
    // naming cell 1, which keeps A's value.
    Bytes book_a(1536, 0);
    for (std::size_t i = 0; i < 12; ++i) book_a[i] = i % 6 < 4 ? (i < 6 ? 40 : 200) : 128;
    Film film;
    film.info().chunk(CHUNK_CODEBOOK, 0, book_a).frame(WHITE_FRAME);
    film.chunk(CHUNK_CODEBOOK, 0x0101, {90, 90, 90, 90, 128, 128, 1, 1, 1, 1}).frame(WHITE_FRAME);
    auto decoder = MovieDecoder::open(film.shared());
    ASSERT_TRUE(decoder);
    ASSERT_TRUE(decoder->next_frame());
    EXPECT_EQ(pixel(*decoder, 5, 5), (std::array<std::uint8_t, 4>{40, 40, 40, 255}));
    ASSERT_TRUE(decoder->next_frame());
    EXPECT_EQ(pixel(*decoder, 5, 5), (std::array<std::uint8_t, 4>{200, 200, 200, 255}));
}

TEST(MovieDecoder, SkipShowsTheFrameBeforeLast) {
    // Frames: 1 white, 2 grey, 3 all skipped (shows 1), 4 all skipped (shows 2).
    Bytes book{255, 255, 255, 255, 128, 128, 100, 100, 100, 100, 128, 128, 0, 0, 0, 0, 1, 1, 1, 1};
    Film film;
    film.info().chunk(CHUNK_CODEBOOK, 0x0202, book);
    film.frame(WHITE_FRAME).frame({0x00, 0xAA, 1, 1, 1, 1}).frame({0, 0}).frame({0, 0});
    auto decoder = MovieDecoder::open(film.shared());
    ASSERT_TRUE(decoder);
    const std::vector<std::uint8_t> expected{255, 100, 255, 100};
    for (std::uint8_t grey : expected) {
        ASSERT_EQ(decoder->next_frame().value(), FrameStep::Decoded);
        EXPECT_EQ(pixel(*decoder, 9, 3), (std::array<std::uint8_t, 4>{grey, grey, grey, 255}))
            << "frame " << decoder->decoded_count();
    }

    // Skipping in frame 2 shows frame 1 (the copy made after the first frame).
    Film second;
    second.info().chunk(CHUNK_CODEBOOK, 0x0101, WHITE_BOOK).frame(WHITE_FRAME).frame({0, 0});
    auto d2 = MovieDecoder::open(second.shared());
    ASSERT_TRUE(d2 && d2->next_frame() && d2->next_frame());
    EXPECT_EQ(pixel(*d2, 15, 15), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
}

TEST(MovieDecoder, MotionCopiesFromTheShownFrame) {
    // First frame: block (0, 0) paints white; the others move by 0x88, which
    // without mean motion copies each from its own place in the initial black
    // frame.
    Film film;
    film.info().chunk(CHUNK_CODEBOOK, 0x0101, WHITE_BOOK);
    // Codes: 2, 1, 1, 1 = 0b10010101 00000000.
    film.frame({0x00, 0x95, 0x00, 0x88, 0x88, 0x88});
    // Second frame, mean motion x = 8: block (8, 0) copies (8 + 8 - 8 - 8, 0) = (0, 0), white; the rest skip.
    film.frame({0x00, 0x10, 0x88}, 0x0800);
    auto decoder = MovieDecoder::open(film.shared());
    ASSERT_TRUE(decoder);
    ASSERT_TRUE(decoder->next_frame());
    EXPECT_EQ(pixel(*decoder, 1, 1), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
    EXPECT_EQ(pixel(*decoder, 9, 1), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(pixel(*decoder, 9, 9), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
    ASSERT_TRUE(decoder->next_frame());
    EXPECT_EQ(pixel(*decoder, 9, 1), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
    EXPECT_EQ(pixel(*decoder, 1, 9), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
}

TEST(MovieDecoder, ColourConversion) {
    struct Case {
        std::uint8_t y, u, v;
        std::array<std::uint8_t, 3> rgb;
    };
    // (0, 0, 0): R -179.456, G 135.458..., B -226.816 -> 0, 135, 0.
    const std::vector<Case> cases{
        {255, 128, 128, {255, 255, 255}},
        {0, 0, 0, {0, 135, 0}},
        {128, 255, 255, {255, 0, 255}},
        {100, 140, 90, {47, 123, 121}},
    };
    for (const auto& c : cases) EXPECT_EQ(yuv_to_rgb(c.y, c.u, c.v), c.rgb) << int(c.y) << " " << int(c.u);
}

// The fixture writer's films decode to the pictures it meant, frame by frame.
TEST(MovieDecoder, WrittenFilmsDecodeToTheirPattern) {
    const std::vector<fixturepack::FilmSpec> specs{
        {256, 192, 30, 40, 2, 0, std::nullopt, 0, false, std::nullopt},
        {128, 96, 25, 30, 4, 0, std::nullopt, 0, false, std::nullopt},
        {32, 16, 30, 12, 6, 0, std::nullopt, 0, false, std::nullopt},
        {16, 16, 1, 3, 0, 0, std::nullopt, 0, false, std::nullopt},
    };
    for (const auto& spec : specs) {
        fixturepack::FilmCodeCounts counts;
        auto bytes = fixturepack::write_film(spec, &counts);
        ASSERT_TRUE(bytes) << bytes.error().full();
        auto decoder = MovieDecoder::open(std::make_shared<const Bytes>(*bytes));
        ASSERT_TRUE(decoder) << decoder.error().full();
        ASSERT_EQ(decoder->frame_count(), spec.frames);
        for (std::uint32_t n = 1; n <= spec.frames; ++n) {
            auto step = decoder->next_frame();
            ASSERT_TRUE(step) << step.error().full();
            ASSERT_EQ(*step, FrameStep::Decoded);
            const Bytes expected = fixturepack::expected_film_frame(spec, n);
            const auto frame = decoder->current_frame();
            ASSERT_TRUE(std::equal(frame.begin(), frame.end(), expected.begin(), expected.end()))
                << spec.width << "x" << spec.height << " frame " << n;
        }
        EXPECT_EQ(decoder->next_frame().value(), FrameStep::End);
        if (spec.width >= 128) {
            for (std::size_t code = 0; code < 4; ++code) {
                EXPECT_GT(counts.block[code], 0u) << "block code " << code << " in " << spec.width;
                EXPECT_GT(counts.quarter[code], 0u) << "quarter code " << code << " in " << spec.width;
            }
        }
    }
}

}  // namespace
}  // namespace orr::movie
