// fuzz-libs: orr_movie
// fuzz-seeds: movie
// Opens any bytes as a film and decodes every frame, at most 64 of them: no
// crash, the decoded count never passes the frame count, and the picture
// keeps its size and opaque alpha.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "movie/movie_decoder.hpp"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(data, data + size);
    auto decoder = orr::movie::MovieDecoder::open(bytes);
    if (!decoder) return 0;
    const std::size_t frame_bytes = std::size_t{decoder->width()} * decoder->height() * 4;
    for (int i = 0; i < 64; ++i) {
        auto step = decoder->next_frame();
        if (!step || *step == orr::movie::FrameStep::End) break;
        require(decoder->decoded_count() <= decoder->frame_count());
        const auto frame = decoder->current_frame();
        require(frame.size() == frame_bytes);
        require(frame[3] == 255 && frame[frame_bytes - 1] == 255);
    }
    return 0;
}
