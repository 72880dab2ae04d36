// Film decoding at 640 x 480: a 300-frame film from the fixture writer
// (moving band over tiles, every code in use) decoded from start to end. The
// counter "of_30fps" is decoded frames per second over 30: how many times
// faster than a film plays.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "fixturepack/film.hpp"
#include "movie/movie_decoder.hpp"

namespace orr::movie {
namespace {

void BM_DecodeFilm640x480(benchmark::State& state) {
    fixturepack::FilmSpec spec;
    spec.width = 640;
    spec.height = 480;
    spec.rate = 30;
    spec.frames = 300;
    spec.speed = 2;
    auto written = fixturepack::write_film(spec);
    if (!written) {
        state.SkipWithError(written.error().full().c_str());
        return;
    }
    const auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(*written));
    std::uint64_t frames = 0;
    for (auto _ : state) {
        auto decoder = MovieDecoder::open(bytes);
        if (!decoder) {
            state.SkipWithError(decoder.error().full().c_str());
            return;
        }
        while (true) {
            auto step = decoder->next_frame();
            if (!step || *step == FrameStep::End) break;
            ++frames;
        }
        benchmark::DoNotOptimize(decoder->current_frame().data());
    }
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["of_30fps"] =
        benchmark::Counter(static_cast<double>(frames) / 30.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeFilm640x480)->Unit(benchmark::kMillisecond);

// The worst frame: the first, where every block is painted (no skip, no
// motion), decoded again and again from a one-frame film.
void BM_FullyPaintedFrame640x480(benchmark::State& state) {
    fixturepack::FilmSpec spec;
    spec.width = 640;
    spec.height = 480;
    spec.frames = 1;
    auto written = fixturepack::write_film(spec);
    if (!written) {
        state.SkipWithError(written.error().full().c_str());
        return;
    }
    const auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(*written));
    auto decoder = MovieDecoder::open(bytes);
    std::uint64_t frames = 0;
    for (auto _ : state) {
        // Reopening allocates the two frame buffers; the frame's decode dominates.
        decoder = MovieDecoder::open(bytes);
        if (!decoder || !decoder->next_frame()) {
            state.SkipWithError("decoding failed");
            return;
        }
        ++frames;
        benchmark::DoNotOptimize(decoder->current_frame().data());
    }
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["of_30fps"] =
        benchmark::Counter(static_cast<double>(frames) / 30.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullyPaintedFrame640x480)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orr::movie
