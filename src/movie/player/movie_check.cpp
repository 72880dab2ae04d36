#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include <fmt/core.h>

#include "core/std_output.hpp"
#include "movie/movie_decoder.hpp"
#include "movie/player/story_movie.hpp"
#include "platform/png.hpp"
#include "platform/sound_file.hpp"

namespace orr::movie {

namespace {

constexpr std::array<std::uint32_t, 3> CAPTURED_FRAMES{1, 301, 901};
constexpr double MAX_LENGTH_DIFFERENCE = 10.0;

Result<double> soundtrack_seconds(AssetPack& pack, std::string_view name) {
    const std::vector<std::uint8_t> raw = TRY(read_asset_bytes(pack, movie_soundtrack_path(name)));
    platform::SoundDecoder decoder =
        TRY(platform::SoundDecoder::open(std::make_shared<const std::string>(raw.begin(), raw.end())));
    std::vector<float> buffer(16384);
    std::uint64_t samples = 0;
    while (true) {
        const std::size_t read = TRY(decoder.read(buffer));
        if (read == 0) break;
        samples += read;
    }
    const platform::SoundInfo& info = decoder.info();
    return static_cast<double>(samples) / (static_cast<double>(info.sample_rate) * info.channels);
}

Result<void> check_movie(AssetPack& pack, std::string_view name) {
    std::vector<std::uint8_t> bytes = TRY(read_asset_bytes(pack, movie_video_path(name)));
    MovieDecoder decoder = TRY(MovieDecoder::open(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes))));
    while (TRY(decoder.next_frame()) == FrameStep::Decoded) {
        const std::uint32_t n = decoder.decoded_count();
        if (std::find(CAPTURED_FRAMES.begin(), CAPTURED_FRAMES.end(), n) == CAPTURED_FRAMES.end()) continue;
        const auto frame = decoder.current_frame();
        const platform::Image image{decoder.width(), decoder.height(), {frame.begin(), frame.end()}};
        TRY(platform::write_png_file(image, fmt::format("private/movie-{}-{}.png", name, n)));
    }
    if (decoder.decoded_count() != decoder.frame_count()) return Error("Incomplete movie decode");
    const double audio = TRY(soundtrack_seconds(pack, name));
    const double video = static_cast<double>(decoder.frame_count()) / decoder.frame_rate();
    if (!(std::abs(audio - video) < MAX_LENGTH_DIFFERENCE)) {
        return Error(fmt::format("Movie audio/video length mismatch: audio {}, video {}", audio, video));
    }
    return write_out(fmt::format("PASS {}: {} frames, {}x{}, {}fps; original soundtrack decoded ({:.2f}s including padding)\n",
                                 name, decoder.frame_count(), decoder.width(), decoder.height(),
                                 decoder.frame_rate(), audio));
}

}  // namespace

Result<void> run_movie_check(AssetPack& pack) {
    for (std::string_view name : STORY_MOVIES) TRY(check_movie(pack, name));
    return ok();
}

}  // namespace orr::movie
