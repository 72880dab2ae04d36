#include "fixturepack/film.hpp"

#include <gtest/gtest.h>

namespace orr::fixturepack {
namespace {

TEST(FilmSource, ReadsEveryStatement) {
    auto spec = parse_film_text("# c\nsize 32 48\nrate 25 # fps\nframes 7\nspeed 4\nfault trailing 3\n"
                                "fault chunk 1020\nfault cut 5\nfault motion\nfault width 2064\n");
    ASSERT_TRUE(spec) << spec.error().full();
    EXPECT_EQ(spec->width, 32);
    EXPECT_EQ(spec->height, 48);
    EXPECT_EQ(spec->rate, 25);
    EXPECT_EQ(spec->frames, 7u);
    EXPECT_EQ(spec->speed, 4u);
    EXPECT_EQ(spec->trailing_bytes, 3u);
    EXPECT_EQ(spec->extra_chunk, 0x1020);
    EXPECT_EQ(spec->cut_bytes, 5u);
    EXPECT_TRUE(spec->motion_outside);
    EXPECT_EQ(spec->declared_width, 2064);
}

TEST(FilmSource, Refusals) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"size 20 16\n", "Film size 20x16 is not 16..2048 in steps of 16"},
        {"rate 0\n", "Film rate must be 1..60"},
        {"frames 0\n", "A film needs a frame"},
        {"speed 3\n", "Film speed must be even, 0..6"},
        {"frames 1\nfault cut 99999\n", "Cutting the film leaves nothing"},
    };
    for (const auto& [text, message] : cases) {
        auto spec = parse_film_text(text);
        ASSERT_TRUE(spec) << text;
        auto film = write_film(*spec);
        ASSERT_FALSE(film) << text;
        EXPECT_EQ(film.error().full(), message);
    }
    EXPECT_FALSE(parse_film_text("colour red\n"));
    EXPECT_FALSE(parse_film_text("size 16\n"));
    EXPECT_FALSE(parse_film_text("fault sideways 3\n"));
}

TEST(FilmSource, HeaderAndChunksInOrder) {
    auto film = write_film(FilmSpec{16, 16, 30, 2, 0, 0, std::nullopt, 0, false, std::nullopt});
    ASSERT_TRUE(film);
    const Bytes& b = *film;
    ASSERT_GE(b.size(), 8u + 16u + 8u + 2560u);
    EXPECT_EQ((Bytes{b.begin(), b.begin() + 8}), (Bytes{0x84, 0x10, 0xFF, 0xFF, 0xFF, 0xFF, 30, 0}));
    EXPECT_EQ((Bytes{b.begin() + 8, b.begin() + 24}),
              (Bytes{0x01, 0x10, 8, 0, 0, 0, 0, 0, 16, 0, 16, 0, 8, 0, 4, 0}));
    // The codebook: 256 cells and 256 vectors under argument 0.
    EXPECT_EQ((Bytes{b.begin() + 24, b.begin() + 32}), (Bytes{0x02, 0x10, 0x00, 0x0A, 0, 0, 0, 0}));
    EXPECT_EQ(b[32 + 2560], 0x11);
    EXPECT_EQ(b[32 + 2560 + 1], 0x10);
}

}  // namespace
}  // namespace orr::fixturepack
