#include "film.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace orr::fixturepack {

namespace {

constexpr std::uint16_t INFO_ID = 0x1001;
constexpr std::uint16_t CODEBOOK_ID = 0x1002;
constexpr std::uint16_t FRAME_ID = 0x1011;
// Cells 0..7 colour the background, 8..15 the moving band's columns.
constexpr int BAND_WIDTH = 16;
// The initial picture, before any cell was painted.
constexpr int BLACK = -1;

template <class T>
Result<T> film_number(std::string_view s, int base = 10) {
    T v{};
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return make_error("Not a number: " + std::string(s));
    return v;
}

// A frame as the cell index of every 2x2 pixel square.
struct CellGrid {
    int columns = 0;
    int rows = 0;
    std::vector<int> cells;
    int at(int cx, int cy) const { return cells[static_cast<std::size_t>(cy * columns + cx)]; }
};

CellGrid black_grid(int columns, int rows) {
    return CellGrid{columns, rows, std::vector<int>(static_cast<std::size_t>(columns * rows), BLACK)};
}

// Frame n (from 1): coloured 8x8 tiles with a 16x16 band of eight columns moving right.
CellGrid pattern_frame(const FilmSpec& spec, std::uint32_t n) {
    CellGrid grid = black_grid(spec.width / 2, spec.height / 2);
    for (int cy = 0; cy < grid.rows; ++cy)
        for (int cx = 0; cx < grid.columns; ++cx)
            grid.cells[static_cast<std::size_t>(cy * grid.columns + cx)] = ((cx / 4) * 3 + (cy / 4) * 5) % 8;
    if (spec.width < 2 * BAND_WIDTH) return grid;
    const int span = spec.width - BAND_WIDTH;
    const int left = static_cast<int>((6 + std::uint64_t{spec.speed} * (n - 1)) % static_cast<std::uint64_t>(span));
    // Half a block off the block rows, so that split blocks keep some quarters.
    const int top = ((spec.height / 2 - 8) / 8) * 8 + 4;
    for (int y = top; y < top + BAND_WIDTH && y < spec.height; y += 2)
        for (int x = left; x < left + BAND_WIDTH; x += 2)
            grid.cells[static_cast<std::size_t>((y / 2) * grid.columns + x / 2)] = 8 + (x - left) / 2;
    return grid;
}

struct Codebook {
    std::array<std::array<std::uint8_t, 6>, 256> cells{};
    std::array<std::array<std::uint8_t, 4>, 256> vectors{};
    std::map<std::array<int, 4>, std::uint8_t> vector_of;
};

Codebook make_codebook() {
    Codebook book;
    static constexpr std::array<std::array<std::uint8_t, 3>, 16> colours{{
        {60, 110, 140},  {110, 90, 160},  {150, 140, 100}, {90, 160, 120}, {180, 120, 130}, {70, 140, 90},
        {130, 100, 110}, {200, 128, 128}, {40, 200, 60},   {70, 180, 80},  {100, 160, 100}, {130, 140, 120},
        {160, 120, 140}, {190, 100, 160}, {220, 80, 180},  {240, 60, 200},
    }};
    for (std::size_t i = 0; i < 256; ++i) {
        if (i < colours.size()) {
            const auto& [y, u, v] = colours[i];
            book.cells[i] = {y, y, y, y, u, v};
        } else {
            const auto y = static_cast<std::uint8_t>(i);
            book.cells[i] = {y, static_cast<std::uint8_t>(255 - i), y, static_cast<std::uint8_t>(i / 2), 128, 128};
        }
    }
    std::size_t next = 0;
    auto add = [&](std::array<int, 4> cells) {
        if (book.vector_of.contains(cells)) return;
        book.vectors[next] = {static_cast<std::uint8_t>(cells[0]), static_cast<std::uint8_t>(cells[1]),
                              static_cast<std::uint8_t>(cells[2]), static_cast<std::uint8_t>(cells[3])};
        book.vector_of.emplace(cells, static_cast<std::uint8_t>(next));
        ++next;
    };
    for (int c = 0; c < 16; ++c) add({c, c, c, c});
    // Two neighbouring band columns; the band's edges stay literal cells.
    for (int c = 8; c < 15; ++c) add({c, c + 1, c, c + 1});
    while (next < 256) {
        const int c = static_cast<int>(next);
        book.vectors[next] = {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(255 - c),
                              static_cast<std::uint8_t>(c / 2), static_cast<std::uint8_t>(c / 3)};
        ++next;
    }
    return book;
}

// The frame's code stream: two-bit codes packed eight to a little-endian
// word, most significant first, each word placed where the reader will want
// it, with argument bytes in between.
class CodeWriter {
public:
    void code(int value) {
        if (free_ == 0) {
            word_at_ = out_.size();
            out_.push_back(0);
            out_.push_back(0);
            word_ = 0;
            free_ = 8;
        }
        --free_;
        word_ = static_cast<std::uint16_t>(word_ | (value << (2 * free_)));
        out_[word_at_] = static_cast<std::uint8_t>(word_ & 0xFF);
        out_[word_at_ + 1] = static_cast<std::uint8_t>(word_ >> 8);
    }
    void byte(int value) { out_.push_back(static_cast<std::uint8_t>(value)); }
    Bytes take() { return std::move(out_); }

private:
    Bytes out_;
    std::size_t word_at_ = 0;
    std::uint16_t word_ = 0;
    int free_ = 0;
};

bool same_region(const CellGrid& a, int ax, int ay, const CellGrid& b, int bx, int by, int size) {
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (a.at(ax + x, ay + y) != b.at(bx + x, by + y)) return false;
    return true;
}

class FrameEncoder {
public:
    FrameEncoder(const Codebook& book, const CellGrid& target, const CellGrid& work, const CellGrid& shown,
                 std::uint32_t speed, int mean_x, FilmCodeCounts* counts)
        : book_(book),
          target_(target),
          work_(work),
          shown_(shown),
          speed_(static_cast<int>(speed)),
          mean_x_(mean_x),
          counts_(counts) {}

    // Pixel position and size of a square block.
    void block(int x, int y, int size) {
        const int cx = x / 2, cy = y / 2;
        if (same_region(work_, cx, cy, target_, cx, cy, size / 2)) return emit(size, 0);
        if (const auto m = motion(x, y, size)) {
            emit(size, 1);
            return out_.byte(*m);
        }
        if (size == 8) {
            std::array<int, 4> quarters{};
            bool uniform = true;
            for (int q = 0; q < 4; ++q) {
                const int qx = cx + (q % 2) * 2, qy = cy + (q / 2) * 2;
                quarters[q] = target_.at(qx, qy);
                for (int c = 0; c < 4; ++c) uniform = uniform && target_.at(qx + c % 2, qy + c / 2) == quarters[q];
            }
            const auto found = book_.vector_of.find(quarters);
            if (uniform && found != book_.vector_of.end()) {
                emit(size, 2);
                return out_.byte(found->second);
            }
            emit(size, 3);
            for (int q = 0; q < 4; ++q) block(x + (q % 2) * 4, y + (q / 2) * 4, 4);
            return;
        }
        const std::array<int, 4> cells{target_.at(cx, cy), target_.at(cx + 1, cy), target_.at(cx, cy + 1),
                                       target_.at(cx + 1, cy + 1)};
        if (const auto found = book_.vector_of.find(cells); found != book_.vector_of.end()) {
            emit(size, 2);
            return out_.byte(found->second);
        }
        emit(size, 3);
        for (int c : cells) out_.byte(c);
    }

    CodeWriter& writer() { return out_; }

private:
    void emit(int size, int code) {
        out_.code(code);
        if (counts_) ++(size == 8 ? counts_->block : counts_->quarter)[static_cast<std::size_t>(code)];
    }

    // The motion byte that copies an equal square of the shown frame, if any.
    std::optional<int> motion(int x, int y, int size) const {
        for (const int dx : {-speed_, 0, speed_}) {
            const int sx = x + dx;
            if (sx < 0 || sx + size > target_.columns * 2 || dx % 2 != 0) continue;
            if (!same_region(shown_, sx / 2, y / 2, target_, x / 2, y / 2, size / 2)) continue;
            const int high = 8 - dx - mean_x_;
            if (high < 0 || high > 15) continue;
            return high << 4 | 8;
        }
        return std::nullopt;
    }

    const Codebook& book_;
    const CellGrid& target_;
    const CellGrid& work_;
    const CellGrid& shown_;
    int speed_;
    int mean_x_;
    FilmCodeCounts* counts_;
    CodeWriter out_;
};

void chunk(ByteWriter& w, std::uint16_t id, std::uint16_t argument, std::span<const std::uint8_t> payload) {
    w.u16(id);
    w.u32(static_cast<std::uint32_t>(payload.size()));
    w.u16(argument);
    w.bytes(payload);
}

}  // namespace

Result<FilmSpec> parse_film_text(std::string_view text) {
    FilmSpec spec;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::vector<std::string> w;
        for (std::string word; in >> word;) w.push_back(word);
        if (w.empty()) continue;
        auto want = [&](std::size_t n) -> Result<void> {
            if (w.size() != n) return make_error(fmt::format("Film line '{}' needs {} words", line, n));
            return ok();
        };
        if (w[0] == "size") {
            TRY(want(3));
            spec.width = TRY(film_number<std::uint16_t>(w[1]));
            spec.height = TRY(film_number<std::uint16_t>(w[2]));
        } else if (w[0] == "rate") {
            TRY(want(2));
            spec.rate = TRY(film_number<std::uint16_t>(w[1]));
        } else if (w[0] == "frames") {
            TRY(want(2));
            spec.frames = TRY(film_number<std::uint32_t>(w[1]));
        } else if (w[0] == "speed") {
            TRY(want(2));
            spec.speed = TRY(film_number<std::uint32_t>(w[1]));
        } else if (w[0] == "fault" && w.size() >= 2 && w[1] == "motion") {
            TRY(want(2));
            spec.motion_outside = true;
        } else if (w[0] == "fault") {
            TRY(want(3));
            if (w[1] == "trailing") spec.trailing_bytes = TRY(film_number<std::uint32_t>(w[2]));
            else if (w[1] == "chunk") spec.extra_chunk = TRY(film_number<std::uint16_t>(w[2], 16));
            else if (w[1] == "cut") spec.cut_bytes = TRY(film_number<std::uint32_t>(w[2]));
            else if (w[1] == "width") spec.declared_width = TRY(film_number<std::uint16_t>(w[2]));
            else return make_error("Unknown film fault " + w[1]);
        } else {
            return make_error("Unknown film line " + w[0]);
        }
    }
    return spec;
}

Result<Bytes> write_film(const FilmSpec& spec, FilmCodeCounts* counts) {
    if (spec.width < 16 || spec.height < 16 || spec.width > 2048 || spec.height > 2048 || spec.width % 16 != 0 ||
        spec.height % 16 != 0)
        return make_error(fmt::format("Film size {}x{} is not 16..2048 in steps of 16", spec.width, spec.height));
    if (spec.rate < 1 || spec.rate > 60) return make_error("Film rate must be 1..60");
    if (spec.frames < 1) return make_error("A film needs a frame");
    if (spec.speed % 2 != 0 || spec.speed > 6) return make_error("Film speed must be even, 0..6");

    const Codebook book = make_codebook();
    ByteWriter w;
    w.u16(0x1084);
    w.u32(0xFFFF'FFFFu);
    w.u16(spec.rate);
    ByteWriter info;
    info.u16(spec.declared_width.value_or(spec.width));
    info.u16(spec.height);
    info.u16(8);
    info.u16(4);
    chunk(w, INFO_ID, 0, info.data());
    ByteWriter codebook;
    for (const auto& cell : book.cells) codebook.bytes(cell);
    for (const auto& vector : book.vectors) codebook.bytes(vector);
    // Argument 0: 256 cells, and 256 vectors since the payload holds them.
    chunk(w, CODEBOOK_ID, 0, codebook.data());
    if (spec.extra_chunk) chunk(w, *spec.extra_chunk, 0, {});

    const int columns = spec.width / 2, rows = spec.height / 2;
    CellGrid before_last = black_grid(columns, rows);
    CellGrid last = black_grid(columns, rows);
    for (std::uint32_t n = 1; n <= spec.frames; ++n) {
        const CellGrid target = pattern_frame(spec, n);
        // The reader builds frame n over frame n - 2, except that frame 2 starts from frame 1.
        const CellGrid& work = n == 2 ? last : before_last;
        const int mean_x = n % 2 == 0 ? 1 : 0;
        FrameEncoder frame(book, target, work, last, spec.speed, mean_x, counts);
        bool first_block = true;
        for (int my = 0; my < spec.height; my += 16) {
            for (int mx = 0; mx < spec.width; mx += 16) {
                for (int b = 0; b < 4; ++b) {
                    if (n == 1 && first_block && spec.motion_outside) {
                        frame.writer().code(1);
                        frame.writer().byte(0xFF);
                    } else {
                        frame.block(mx + (b % 2) * 8, my + (b / 2) * 8, 8);
                    }
                    first_block = false;
                }
            }
        }
        Bytes codes = frame.writer().take();
        if (n == 1) codes.insert(codes.end(), spec.trailing_bytes, 0);
        chunk(w, FRAME_ID, static_cast<std::uint16_t>((mean_x & 0xFF) << 8), codes);
        before_last = std::move(last);
        last = target;
    }
    Bytes bytes = w.take();
    if (spec.cut_bytes >= bytes.size()) return make_error("Cutting the film leaves nothing");
    bytes.resize(bytes.size() - spec.cut_bytes);
    return bytes;
}

Bytes expected_film_frame(const FilmSpec& spec, std::uint32_t n) {
    const Codebook book = make_codebook();
    const CellGrid grid = pattern_frame(spec, n);
    auto channel = [](float v) -> std::uint8_t {
        // Halves away from zero, then into 0..255.
        const float r = v < 0.0f ? -std::floor(-v + 0.5f) : std::floor(v + 0.5f);
        return static_cast<std::uint8_t>(r < 0.0f ? 0.0f : (r > 255.0f ? 255.0f : r));
    };
    Bytes rgba(static_cast<std::size_t>(spec.width) * spec.height * 4);
    for (int py = 0; py < spec.height; ++py) {
        for (int px = 0; px < spec.width; ++px) {
            const auto& cell = book.cells[static_cast<std::size_t>(grid.at(px / 2, py / 2))];
            const float y = cell[static_cast<std::size_t>((py % 2) * 2 + px % 2)];
            const float u = static_cast<float>(cell[4]) - 128.0f;
            const float v = static_cast<float>(cell[5]) - 128.0f;
            std::uint8_t* out = &rgba[(static_cast<std::size_t>(py) * spec.width + px) * 4];
            out[0] = channel(y + 1.402f * v);
            out[1] = channel(y - 0.344136f * u - 0.714136f * v);
            out[2] = channel(y + 1.772f * u);
            out[3] = 255;
        }
    }
    return rgba;
}

}  // namespace orr::fixturepack
