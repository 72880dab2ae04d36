// fuzz-libs: orr_decorations
// fuzz-seeds: model
// Scans arbitrary model-definition text for a decoration's facts: no crash,
// and an origin read is always finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/text.hpp"
#include "decorations/decoration_definition.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = orr::decode_utf8_lossy(std::string_view(reinterpret_cast<const char*>(data), size));
    if (const auto definition = orr::scan_decoration_definition(text)) {
        const orr::Vec3 o = definition->origin;
        if (!std::isfinite(o.x) || !std::isfinite(o.y) || !std::isfinite(o.z)) std::abort();
    }
    return 0;
}
