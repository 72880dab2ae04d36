// Story films in the video-only RoQ form: a moving pattern encoded as
// dimensions, one codebook and frames that use every block code (skip,
// motion, scaled vector, split) and every code of a split's quarters.
//
// Text source, one statement a line ("#" starts a comment):
//   size W H          16..2048, multiples of 16 (the pattern moves from 32 wide)
//   rate FPS          1..60
//   frames N
//   speed PX          even, 0..6: the pattern's step a frame
//   fault trailing K  K extra bytes after the first frame's codes
//   fault chunk HEX   an empty chunk of that id after the codebook
//   fault cut K       the last K bytes cut off the file
//   fault motion      the first block of the first frame moves from outside
//   fault width W     the dimensions declare this width
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "bytes.hpp"

namespace orr::fixturepack {

struct FilmSpec {
    std::uint16_t width = 64;
    std::uint16_t height = 48;
    std::uint16_t rate = 30;
    std::uint32_t frames = 30;
    std::uint32_t speed = 2;
    std::uint32_t trailing_bytes = 0;
    std::optional<std::uint16_t> extra_chunk;
    std::uint32_t cut_bytes = 0;
    bool motion_outside = false;
    std::optional<std::uint16_t> declared_width;
};

// How often each code was written: for whole 8x8 blocks and for the 4x4
// quarters of split blocks, indexed by the code.
struct FilmCodeCounts {
    std::array<std::uint64_t, 4> block{};
    std::array<std::uint64_t, 4> quarter{};
};

Result<FilmSpec> parse_film_text(std::string_view text);
Result<Bytes> write_film(const FilmSpec& spec, FilmCodeCounts* counts = nullptr);

// Frame n (from 1) of the film as the reader must show it: RGBA rows, top
// first, the cells' colours converted here on their own.
Bytes expected_film_frame(const FilmSpec& spec, std::uint32_t n);

}  // namespace orr::fixturepack
