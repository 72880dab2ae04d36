#include "audio/world/world_check.hpp"

#include <algorithm>
#include <array>

#include "platform/sound_file.hpp"

namespace orr::audio {
namespace {

Result<void> check_recording(AssetPack& pack, const std::string& path) {
    std::vector<std::uint8_t> bytes = TRY(read_asset_bytes(pack, path));
    platform::SoundDecoder decoder =
        TRY(platform::SoundDecoder::open(std::make_shared<const std::string>(bytes.begin(), bytes.end())));
    if (!decoder.info().wav) return Error("Not a WAV file").context(path);
    std::array<float, 4096> chunk{};
    for (;;) {
        // A chunk that cannot be read ends the reading: what was read decides.
        Result<std::size_t> n = decoder.read(chunk);
        if (!n || *n == 0) break;
        if (std::any_of(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(*n), [](float v) { return v != 0.0f; })) {
            return ok();
        }
    }
    return Error("Silent or invalid cinematic recording: " + path);
}

}  // namespace

std::string_view sound_file_name(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::vector<LoopRequest> keep_lift_loops(std::span<const LoopRequest> loops) {
    std::vector<LoopRequest> kept;
    std::copy_if(loops.begin(), loops.end(), std::back_inserter(kept),
                 [](const LoopRequest& r) { return r.key == SCHOOL_LIFT_LOOP_KEY; });
    return kept;
}

Result<void> check_recordings(AssetPack& pack, std::span<const SoundEvent> events) {
    for (const SoundEvent& e : events) TRY(check_recording(pack, e.path));
    return ok();
}

}  // namespace orr::audio
