// Particle systems, lights and the declaration check from the emitter blocks
// of the pack's model definitions ("models/<name>.tik"). The readers pass the
// pack's read errors on unchanged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "lighting/lighting.hpp"
#include "materials/material.hpp"
#include "particles/particle_draw.hpp"
#include "particles/particle_system.hpp"

namespace orr {

struct AssetPack;

inline constexpr std::string_view DEFERRED_DECLARATION_LINE =
    "Emitter declaration deferred (no supported sprite/light): ";
inline constexpr std::string_view DECLARATION_CHECK_TAIL =
    " supported emitter definitions including multi-emitter fire and tagged waterfall spray";

// A dynamic light a model declares, at its model-space position.
struct ModelLight {
    Vec3 position{0.0f};
    Vec3 colour{0.0f};
    float radius = 0.0f;
    std::uint8_t only_light_entities = 0;
    std::uint8_t small = 0;
    bool operator==(const ModelLight&) const = default;
};

// Keeps the emitters whose every frame loaded (at least one); none for an
// empty list.
Result<std::optional<ParticleSystem>> build_particle_system(AssetPack& pack,
                                                            const std::vector<EmitterDeclaration>& declarations,
                                                            const MaterialTable& materials,
                                                            ParticleGraphics& graphics);

Result<std::optional<ParticleSystem>> read_tik_sprites(AssetPack& pack, std::string_view model_name,
                                                       const MaterialTable& materials, ParticleGraphics& graphics);
Result<std::optional<ParticleSystem>> read_tik_emitters(AssetPack& pack, std::string_view model_name,
                                                        const std::optional<std::string>& animation, float frame_time,
                                                        const MaterialTable& materials, ParticleGraphics& graphics);
Result<std::vector<ModelLight>> read_tik_lights(AssetPack& pack, std::string_view model_name);
std::vector<ModelLight> model_lights(const std::vector<EmitterDeclaration>& declarations);
// The lights as the lighting code keeps them (positions still model-space).
Result<std::vector<DynamicLight>> load_tik_lights(AssetPack& pack, std::string_view model_name);

// The model definition's text, its bad UTF-8 replaced.
Result<std::string> read_model_definition_text(AssetPack& pack, std::string_view model_name);

// Counts the declarations of every supported emitter model in the pack and
// prints the deferred files and the PASS line.
Result<void> check_emitter_declarations(AssetPack& pack);

}  // namespace orr
