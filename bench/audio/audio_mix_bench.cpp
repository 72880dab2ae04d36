// One second of the game's mix: 64 filtered world sounds, 32 filtered loops
// and 2 streamed MP3 music tracks through the mixer and the monitor. The counter
// "of_real_time" is the wall time per second of audio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "audio/acoustics/filter.hpp"
#include "audio/monitor.hpp"
#include "audio/stream.hpp"
#include "fixturepack/wav.hpp"

namespace orr::audio {
namespace {

std::shared_ptr<const std::vector<float>> tone(std::size_t n, float hz, std::uint32_t rate) {
    std::vector<float> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = 0.2f * std::sin(6.2831855f * hz * static_cast<float>(i) / rate);
    return std::make_shared<const std::vector<float>>(std::move(v));
}

// A stereo MP3 at 44,100 Hz held in memory, as the music scripts' tracks
// are: the stream decodes it while it mixes.
std::shared_ptr<const std::string> music_mp3(std::uint32_t seconds) {
    fixturepack::SoundSpec spec;
    spec.frequency = 220.0;
    spec.duration_ms = 1000 * seconds;
    spec.rate = 44100;
    spec.channels = 2;
    spec.amplitude = 0.1;
    Result<fixturepack::Bytes> bytes = fixturepack::write_mp3(spec);
    if (!bytes) {
        std::fprintf(stderr, "MP3 music unavailable: %s\n", bytes.error().full().c_str());
        std::abort();
    }
    return std::make_shared<const std::string>(bytes->begin(), bytes->end());
}

std::unique_ptr<Source> filtered(const std::shared_ptr<const std::vector<float>>& samples, bool looping) {
    auto pcm = std::make_unique<Pcm>(samples, 22050, std::make_shared<ChannelGains>(), looping);
    auto params = std::make_shared<acoustics::FilterParams>();
    params->set(4000.0f, 0.1f);
    return acoustics::make_acoustic_filter(std::move(pcm), params);
}

void BM_GameMix(benchmark::State& state) {
    const auto world = tone(22050 * 2, 300.0f, 22050);
    const auto loop = tone(22050, 180.0f, 22050);
    const auto music = music_mp3(2);
    for (auto _ : state) {
        state.PauseTiming();
        auto mixer = std::make_unique<GameMixer>();
        MixerHandle handle = mixer->handle();
        Monitor monitor(std::move(mixer), std::make_shared<OutputTap>(), false);
        std::vector<Voice> voices;
        for (int i = 0; i < 64; ++i) voices.push_back(handle.open_voice(0.5f)), voices.back().append(filtered(world, false));
        for (int i = 0; i < 32; ++i) voices.push_back(handle.open_voice(0.5f)), voices.back().append(filtered(loop, true));
        for (int i = 0; i < 2; ++i) {
            voices.push_back(handle.open_voice(0.5f));
            voices.back().append(std::move(*DecodedStream::open(music, true)));
        }
        state.ResumeTiming();
        float sum = 0.0f;
        for (int i = 0; i < 2 * 44100; ++i) sum += monitor.next_sample();
        benchmark::DoNotOptimize(sum);
    }
    state.counters["of_real_time"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GameMix)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orr::audio
