#include "movie/movie_decoder.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/core.h>

#include "core/le_bytes.hpp"

namespace orr::movie {

namespace {

struct ChunkHeader {
    std::uint16_t id = 0;
    std::uint32_t size = 0;
    std::uint16_t argument = 0;
};

// The header at `position`, checked against the file's end.
Result<ChunkHeader> read_chunk_header(std::span<const std::uint8_t> file, std::size_t position) {
    if (file.size() - position < 8) return Error("Truncated movie chunk");
    ChunkHeader header{load_u16_le(file, position), load_u32_le(file, position + 2), load_u16_le(file, position + 6)};
    if (header.size > MAX_CHUNK_PAYLOAD || header.size > file.size() - position - 8) {
        return Error("Invalid movie chunk size");
    }
    return header;
}

bool valid_dimension(std::uint16_t value) { return value >= 16 && value <= 2048 && value % 16 == 0; }

std::uint8_t colour_byte(float value) {
    const float rounded = std::round(value);
    return static_cast<std::uint8_t>(std::clamp(rounded, 0.0f, 255.0f));
}

}  // namespace

std::array<std::uint8_t, 3> yuv_to_rgb(std::uint8_t y, std::uint8_t u, std::uint8_t v) {
    const float fy = static_cast<float>(y);
    const float fu = static_cast<float>(u) - 128.0f;
    const float fv = static_cast<float>(v) - 128.0f;
    const float r = fy + 1.402f * fv;
    const float g = fy - 0.344136f * fu - 0.714136f * fv;
    const float b = fy + 1.772f * fu;
    return {colour_byte(r), colour_byte(g), colour_byte(b)};
}

Result<MovieDecoder> MovieDecoder::open(Bytes file) {
    if (!file) return Error("Invalid movie size");
    const std::span<const std::uint8_t> bytes(*file);
    if (bytes.size() < MIN_MOVIE_SIZE || bytes.size() > MAX_MOVIE_SIZE) return Error("Invalid movie size");
    if (load_u16_le(bytes, 0) != MOVIE_MAGIC || load_u32_le(bytes, 2) != 0xFFFF'FFFFu) return Error("Not a RoQ movie");
    const std::uint16_t rate = load_u16_le(bytes, 6);
    if (rate < 1 || rate > 60) return Error("Invalid movie rate");

    MovieDecoder decoder;
    bool seen_info = false;
    std::size_t position = 8;
    while (position != bytes.size()) {
        const ChunkHeader chunk = TRY(read_chunk_header(bytes, position));
        const std::size_t payload = position + 8;
        switch (chunk.id) {
            case CHUNK_INFO: {
                if (seen_info || chunk.size != 8) return Error("Repeated/invalid movie dimensions");
                const std::uint16_t width = load_u16_le(bytes, payload);
                const std::uint16_t height = load_u16_le(bytes, payload + 2);
                if (!valid_dimension(width) || !valid_dimension(height)) return Error("Invalid movie dimensions");
                if (load_u16_le(bytes, payload + 4) != 8 || load_u16_le(bytes, payload + 6) != 4) {
                    return Error("Unsupported movie block sizes");
                }
                decoder.width_ = width;
                decoder.height_ = height;
                seen_info = true;
                break;
            }
            case CHUNK_CODEBOOK:
                if (!seen_info) return Error("Codebook before movie dimensions");
                break;
            case CHUNK_FRAME:
                if (!seen_info) return Error("Frame before dimensions");
                ++decoder.frame_count_;
                break;
            default:
                return Error(fmt::format("Unsupported movie chunk {:x}", chunk.id));
        }
        position = payload + chunk.size;
    }
    if (decoder.frame_count_ < 1 || decoder.frame_count_ > MAX_MOVIE_SECONDS * rate) {
        return Error("Invalid movie duration");
    }

    decoder.file_ = std::move(file);
    decoder.frame_rate_ = rate;
    const std::size_t frame_bytes = std::size_t{decoder.width_} * decoder.height_ * 4;
    decoder.current_.assign(frame_bytes, 0);
    for (std::size_t i = 3; i < frame_bytes; i += 4) decoder.current_[i] = 255;
    decoder.work_ = decoder.current_;
    const std::array<std::uint8_t, 3> grey = yuv_to_rgb(0, 128, 128);
    for (CellPixels& pixels : decoder.cell_pixels_) {
        for (auto& pixel : pixels) pixel = {grey[0], grey[1], grey[2], 255};
    }
    return decoder;
}

Result<FrameStep> MovieDecoder::next_frame() {
    const std::span<const std::uint8_t> bytes(*file_);
    while (position_ != bytes.size()) {
        const ChunkHeader chunk = TRY(read_chunk_header(bytes, position_));
        const std::span<const std::uint8_t> payload = bytes.subspan(position_ + 8, chunk.size);
        position_ += 8 + std::size_t{chunk.size};
        if (chunk.id == CHUNK_CODEBOOK) {
            TRY(read_codebook(payload, chunk.argument));
        } else if (chunk.id == CHUNK_FRAME) {
            TRY(decode_frame(payload, chunk.argument));
            std::swap(current_, work_);
            ++decoded_count_;
            // Only now: afterwards the work frame keeps the frame before last.
            if (decoded_count_ == 1) work_ = current_;
            return FrameStep::Decoded;
        }
    }
    return FrameStep::End;
}

Result<void> MovieDecoder::read_codebook(std::span<const std::uint8_t> payload, std::uint16_t argument) {
    const std::size_t high = argument >> 8;
    const std::size_t low = argument & 0xFF;
    const std::size_t cell_count = high == 0 ? 256 : high;
    std::size_t vector_count = low;
    if (low == 0) vector_count = payload.size() > 6 * cell_count ? 256 : 0;
    if (payload.size() != 6 * cell_count + 4 * vector_count) return Error("Invalid movie codebook length");
    for (std::size_t i = 0; i < cell_count; ++i) {
        const std::uint8_t* at = payload.data() + 6 * i;
        Cell& cell = cells_[i];
        cell.y = {at[0], at[1], at[2], at[3]};
        cell.u = at[4];
        cell.v = at[5];
        for (std::size_t p = 0; p < 4; ++p) {
            const auto rgb = yuv_to_rgb(cell.y[p], cell.u, cell.v);
            cell_pixels_[i][p] = {rgb[0], rgb[1], rgb[2], 255};
        }
    }
    for (std::size_t i = 0; i < vector_count; ++i) {
        const std::uint8_t* at = payload.data() + 6 * cell_count + 4 * i;
        vectors_[i] = {at[0], at[1], at[2], at[3]};
    }
    return ok();
}

// Two-bit codes from little-endian words, most significant pair first, with
// argument bytes taken from the same position as they are needed.
class MovieDecoder::CodeStream {
public:
    explicit CodeStream(std::span<const std::uint8_t> payload) : payload_(payload) {}

    Result<std::uint8_t> code() {
        if (left_ == 0) {
            if (payload_.size() - position_ < 2) return Error("Truncated movie word");
            word_ = load_u16_le(payload_, position_);
            position_ += 2;
            left_ = 8;
        }
        --left_;
        return static_cast<std::uint8_t>((word_ >> (2 * left_)) & 3);
    }

    Result<std::uint8_t> byte() {
        if (position_ >= payload_.size()) return Error("Truncated movie vector");
        return payload_[position_++];
    }

    std::size_t unread() const { return payload_.size() - position_; }

private:
    std::span<const std::uint8_t> payload_;
    std::size_t position_ = 0;
    std::uint16_t word_ = 0;
    std::uint32_t left_ = 0;
};

Result<void> MovieDecoder::decode_frame(std::span<const std::uint8_t> payload, std::uint16_t argument) {
    const int mx = static_cast<std::int8_t>(argument >> 8);
    const int my = static_cast<std::int8_t>(argument & 0xFF);
    CodeStream codes(payload);
    for (std::uint32_t my0 = 0; my0 < height_; my0 += 16) {
        for (std::uint32_t mx0 = 0; mx0 < width_; mx0 += 16) {
            TRY(decode_block(codes, mx0, my0, mx, my));
            TRY(decode_block(codes, mx0 + 8, my0, mx, my));
            TRY(decode_block(codes, mx0, my0 + 8, mx, my));
            TRY(decode_block(codes, mx0 + 8, my0 + 8, mx, my));
        }
    }
    if (codes.unread() >= 3) {
        return Error(fmt::format("Trailing movie frame data: {} bytes after frame {}", codes.unread(), decoded_count_));
    }
    return ok();
}

Result<void> MovieDecoder::decode_block(CodeStream& codes, std::uint32_t x, std::uint32_t y, int mx, int my) {
    switch (TRY(codes.code())) {
        case 0:
            return ok();
        case 1:
            return copy_motion(TRY(codes.byte()), x, y, 8, mx, my);
        case 2:
            paint_vector(TRY(codes.byte()), x, y, 2);
            return ok();
        default:
            break;
    }
    const std::array<std::array<std::uint32_t, 2>, 4> quarters{{{x, y}, {x + 4, y}, {x, y + 4}, {x + 4, y + 4}}};
    for (const auto& [qx, qy] : quarters) {
        switch (TRY(codes.code())) {
            case 0:
                break;
            case 1:
                TRY(copy_motion(TRY(codes.byte()), qx, qy, 4, mx, my));
                break;
            case 2:
                paint_vector(TRY(codes.byte()), qx, qy, 1);
                break;
            default: {
                const std::array<std::array<std::uint32_t, 2>, 4> cells{
                    {{qx, qy}, {qx + 2, qy}, {qx, qy + 2}, {qx + 2, qy + 2}}};
                for (const auto& [cx, cy] : cells) paint_cell(TRY(codes.byte()), cx, cy, 1);
                break;
            }
        }
    }
    return ok();
}

Result<void> MovieDecoder::copy_motion(std::uint8_t m, std::uint32_t x, std::uint32_t y, std::uint32_t size, int mx,
                                       int my) {
    const long sx = static_cast<long>(x) + 8 - (m >> 4) - mx;
    const long sy = static_cast<long>(y) + 8 - (m & 15) - my;
    if (sx < 0 || sy < 0 || sx + size > width_ || sy + size > height_) return Error("Movie motion outside frame");
    const std::size_t row_bytes = std::size_t{width_} * 4;
    for (std::uint32_t row = 0; row < size; ++row) {
        const std::size_t from = (static_cast<std::size_t>(sy) + row) * row_bytes + static_cast<std::size_t>(sx) * 4;
        const std::size_t to = (std::size_t{y} + row) * row_bytes + std::size_t{x} * 4;
        std::copy_n(current_.data() + from, size * 4, work_.data() + to);
    }
    return ok();
}

void MovieDecoder::paint_cell(std::uint8_t cell, std::uint32_t x, std::uint32_t y, std::uint32_t scale) {
    const CellPixels& pixels = cell_pixels_[cell];
    const std::size_t row_bytes = std::size_t{width_} * 4;
    for (std::uint32_t py = 0; py < 2 * scale; ++py) {
        std::uint8_t* row = work_.data() + (std::size_t{y} + py) * row_bytes + std::size_t{x} * 4;
        for (std::uint32_t px = 0; px < 2 * scale; ++px) {
            const auto& pixel = pixels[(py / scale) * 2 + px / scale];
            std::copy_n(pixel.data(), 4, row + px * 4);
        }
    }
}

void MovieDecoder::paint_vector(std::uint8_t vector, std::uint32_t x, std::uint32_t y, std::uint32_t scale) {
    const auto& cells = vectors_[vector];
    const std::uint32_t step = 2 * scale;
    paint_cell(cells[0], x, y, scale);
    paint_cell(cells[1], x + step, y, scale);
    paint_cell(cells[2], x, y + step, scale);
    paint_cell(cells[3], x + step, y + step, scale);
}

}  // namespace orr::movie
