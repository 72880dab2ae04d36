// fuzz-libs: orr_skeletal orr_tan orr_assets orr_bsp
// fuzz-seeds: model
// Arbitrary bytes as a skeleton, as an animation for it, and as a model
// definition text.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>
#include <string_view>

#include "skeletal/skeletal.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)orr::parse_skeletal_definition(std::string_view(reinterpret_cast<const char*>(data), size));
    // Most inputs get a valid magic and version so the search reaches the
    // tables; inputs that already carry one (the seeds) keep it.
    std::vector<std::uint8_t> bytes(data, data + size);
    const bool has_magic = bytes.size() >= 4 && (std::memcmp(bytes.data(), "SKL ", 4) == 0 ||
                                                 std::memcmp(bytes.data(), "SKAN", 4) == 0);
    if (bytes.size() >= 8 && !has_magic) {
        if ((bytes[0] & 3) == 1) std::memcpy(bytes.data(), "SKL \x03\0\0\0", 8);
        if ((bytes[0] & 3) == 2) std::memcpy(bytes.data(), "SKAN\x03\0\0\0", 8);
        if ((bytes[0] & 3) == 3) std::memcpy(bytes.data(), "SKAN\x02\0\0\0", 8);
    }
    auto skeleton = orr::parse_skeleton_file(bytes);
    std::vector<bool> flags = {false, true, false};
    if (skeleton) {
        flags = orr::tag_bone_tolerance_flags(*skeleton);
        for (std::size_t b = 0; b < skeleton->bones.size(); ++b)
            if (skeleton->bones[b].parent && *skeleton->bones[b].parent >= b) std::abort();
        for (const auto& s : skeleton->surfaces) {
            for (auto i : s.triangles)
                if (i >= s.vertices.size()) std::abort();
            for (const auto& v : s.vertices)
                for (const auto& w : v.weights)
                    if (w.bone >= skeleton->bones.size()) std::abort();
        }
    }
    auto anim = orr::parse_skan_animation(bytes, flags);
    if (anim) {
        for (const auto& frame : anim->frames) {
            if (frame.bones.size() != flags.size()) std::abort();
            for (const auto& t : frame.bones)
                if (!std::isfinite(t.rotation.x + t.rotation.y + t.rotation.z + t.rotation.w)) std::abort();
        }
    }
    return 0;
}
