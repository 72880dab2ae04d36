// fuzz-libs: orr_materials orr_assets orr_bsp orr_platform
// fuzz-seeds: material
// Arbitrary text as a material script; whatever parses must respect the limits.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "materials/material.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)orr::split_material_lines(text);
    auto table = orr::parse_material_script(text);
    if (!table) return 0;
    for (const auto& [name, material] : *table) {
        if (material.stages.size() > orr::MAX_MATERIAL_STAGES) std::abort();
        for (const auto& stage : material.stages) {
            if (stage.textures.empty() || stage.textures.size() > orr::MAX_ANIM_FRAMES) std::abort();
            if (stage.tex_mods.size() > orr::MAX_TEX_MODS) std::abort();
            if (!(stage.anim_frequency >= 0.0f && stage.anim_frequency <= 1000.0f)) std::abort();
            if (!(stage.alpha_ref >= 0.0f && stage.alpha_ref <= 1.0f)) std::abort();
        }
    }
    return 0;
}
