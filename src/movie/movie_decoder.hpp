// The story films' reader: a video-only RoQ subset of three chunk kinds
// (dimensions, codebook, frame). Opening checks the whole file; each
// next_frame decodes one frame into an RGBA picture, rows top to bottom.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/error.hpp"

namespace orr::movie {

inline constexpr std::uint16_t MOVIE_MAGIC = 0x1084;
inline constexpr std::uint16_t CHUNK_INFO = 0x1001;
inline constexpr std::uint16_t CHUNK_CODEBOOK = 0x1002;
inline constexpr std::uint16_t CHUNK_FRAME = 0x1011;
inline constexpr std::size_t MIN_MOVIE_SIZE = 24;
inline constexpr std::size_t MAX_MOVIE_SIZE = 134'217'728;
inline constexpr std::uint32_t MAX_CHUNK_PAYLOAD = 16'777'216;
inline constexpr std::uint32_t MAX_MOVIE_SECONDS = 600;

enum class FrameStep : std::uint8_t { Decoded, End };

class MovieDecoder {
public:
    using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

    // Checks the whole file; nothing is decoded yet.
    static Result<MovieDecoder> open(Bytes file);

    // Decodes the next frame into current_frame(), or reports the end.
    Result<FrameStep> next_frame();

    std::uint16_t width() const { return width_; }
    std::uint16_t height() const { return height_; }
    std::uint16_t frame_rate() const { return frame_rate_; }
    std::uint32_t frame_count() const { return frame_count_; }
    std::uint32_t decoded_count() const { return decoded_count_; }
    std::span<const std::uint8_t> current_frame() const { return current_; }

private:
    struct Cell {
        std::array<std::uint8_t, 4> y{0, 0, 0, 0};
        std::uint8_t u = 128;
        std::uint8_t v = 128;
    };
    // The four pixels of a cell, converted once when the codebook arrives.
    using CellPixels = std::array<std::array<std::uint8_t, 4>, 4>;
    class CodeStream;

    MovieDecoder() = default;
    Result<void> read_codebook(std::span<const std::uint8_t> payload, std::uint16_t argument);
    Result<void> decode_frame(std::span<const std::uint8_t> payload, std::uint16_t argument);
    Result<void> decode_block(CodeStream& codes, std::uint32_t x, std::uint32_t y, int mx, int my);
    Result<void> copy_motion(std::uint8_t m, std::uint32_t x, std::uint32_t y, std::uint32_t size, int mx, int my);
    void paint_cell(std::uint8_t cell, std::uint32_t x, std::uint32_t y, std::uint32_t scale);
    void paint_vector(std::uint8_t vector, std::uint32_t x, std::uint32_t y, std::uint32_t scale);

    Bytes file_;
    std::size_t position_ = 8;
    std::uint32_t frame_count_ = 0;
    std::uint32_t decoded_count_ = 0;
    std::uint16_t width_ = 0;
    std::uint16_t height_ = 0;
    std::uint16_t frame_rate_ = 0;
    std::vector<std::uint8_t> current_;
    std::vector<std::uint8_t> work_;
    std::array<Cell, 256> cells_{};
    std::array<CellPixels, 256> cell_pixels_{};
    std::array<std::array<std::uint8_t, 4>, 256> vectors_{};
};

// One pixel of a cell: R, G, B from Y, U, V in single precision, rounded half
// away from zero and clamped.
std::array<std::uint8_t, 3> yuv_to_rgb(std::uint8_t y, std::uint8_t u, std::uint8_t v);

}  // namespace orr::movie
