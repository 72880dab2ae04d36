// fuzz-libs: orr_tan orr_model_detail
// fuzz-seeds: tan
// Arbitrary bytes as a TAN model; whatever parses must be consistent.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "tan/tan_model.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Most inputs get a valid magic and version so the search reaches the tables.
    std::vector<std::uint8_t> bytes(data, data + size);
    if (bytes.size() >= 8 && (bytes[0] & 1)) std::memcpy(bytes.data(), "TAN \x02\0\0\0", 8);
    auto model = orr::parse_tan_model(bytes);
    if (!model) return 0;
    for (const auto& s : model->surfaces) {
        const std::size_t vertices = s.tex_coords.size();
        for (auto i : s.triangles)
            if (i >= vertices) std::abort();
        for (const auto& frame : s.frames)
            if (frame.size() != vertices) std::abort();
        for (const auto& level : s.detail)
            for (auto i : level.indices)
                if (i >= vertices) std::abort();
    }
    for (const auto& [name, rotations] : model->tag_rotations)
        for (const auto& q : rotations)
            if (!std::isfinite(q.x + q.y + q.z + q.w)) std::abort();
    return 0;
}
