// fuzz-libs: orr_particles
// fuzz-seeds: model
// Emitter blocks and spawn events from arbitrary model-definition text: no
// crash, at most 16 declarations, each valid, bursts of at most 512.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/text.hpp"
#include "particles/emitter_blocks.hpp"

namespace {

void check(const orr::EmitterDeclaration& d) {
    if (d.has_light() && d.model.empty()) return;
    const bool valid = d.spawn_rate > 0.0f && d.spawn_rate <= 1024.0f && d.life_min >= 0.0f && d.life_max > 0.0f &&
                       d.life_max <= 30.0f && d.size_min > 0.0f && d.size_max <= 10.0f && !d.model.empty();
    if (!valid) std::abort();
    if (!(d.alpha >= 0.0f && d.alpha <= 1.0f)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = orr::decode_utf8_lossy(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto blocks = orr::parse_emitter_blocks(text);
    if (blocks.size() > orr::MAX_EMITTER_DECLARATIONS) std::abort();
    for (const auto& d : blocks) check(d);
    for (const auto& d : orr::parse_spawn_events(text, std::nullopt, 0.05f)) {
        check(d);
        if (d.emission != 1 || d.burst_count > orr::MAX_BURST_COUNT) std::abort();
    }
    return 0;
}
