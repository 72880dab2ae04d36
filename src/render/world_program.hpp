// The world program: one GLSL ES 1.00 shader pair in 218 variants that differ
// in blending and depth function, compiled through the shell on first use and
// kept by a cache its owner drops before the Gpu. Also the program index of a material stage and the fog and
// light code spliced into the fragment source.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "materials/material.hpp"
#include "platform/gpu.hpp"

namespace orr {

inline constexpr std::uint64_t WORLD_PROGRAM_COUNT = 218;
inline constexpr std::uint64_t BLEND_PART_COUNT = 109;
// A draw that must not be fogged passes this FogMode.
inline constexpr float FOG_MODE_NONE = -1.0f;

enum class UniformType : std::uint8_t { Float, Vec2, Vec3, Vec4, Mat4 };

struct UniformDesc {
    std::string name;
    UniformType type = UniformType::Float;
    std::uint32_t array_length = 1;
    bool operator==(const UniformDesc&) const = default;
};

// The blend part (0..108) of a stage's blending.
std::uint64_t blend_part_of(BlendMode blend, BlendFactor src, BlendFactor dst);
// With `depth_equal_allowed` (any stage after a batch's first) a stage that
// asks for the equal depth test gets the variant 109 above.
std::uint64_t stage_program_index(const MaterialStage& stage, bool depth_equal_allowed);
float fog_mode_of(BlendMode blend);
// "Opaque", "Alpha" ... "Factors(6, 7)".
std::string blend_mode_name(BlendMode blend, BlendFactor src, BlendFactor dst);

platform::MaterialState world_pipeline_state(std::uint64_t program_index);

std::string splice_light_code(std::string_view source);
// The shared fog code (varying worldPosition, the fog uniforms and
// fogged(rgb, additive)) in place of the source's "// FOG" line.
std::string splice_fog_code(std::string_view source);
std::vector<UniformDesc> list_fog_uniforms();
// Every uniform of the world program in declaration order (without the
// shell's own Model and Projection).
std::vector<UniformDesc> list_world_uniforms();
const std::string& world_vertex_source();
// The fragment template with the fog and light code in place.
const std::string& world_fragment_source();

// What a world program computes beyond the surface itself. Every fragment
// pays for each part, used or not, so a render world leaves out the parts
// its draws can never use; what is left out would have changed nothing.
struct WorldProgramFeatures {
    bool lights = true;    // dynamic lights (the effect queue's frame)
    bool fog = true;       // distance, liquid and volume fog
    bool sky_fade = true;  // the sky backdrop through the fog
    bool operator==(const WorldProgramFeatures&) const = default;
};
// The fragment source without the parts the features leave out.
std::string world_fragment_source(const WorldProgramFeatures& features);

using WorldProgram = std::shared_ptr<const platform::Material>;

// The compiled variants of one Gpu. Whoever holds the cache, or a program it
// handed out, must drop it before the Gpu goes.
class WorldProgramCache {
public:
    explicit WorldProgramCache(platform::Gpu& gpu, WorldProgramFeatures features = {})
        : gpu_(&gpu), fragment_source_(world_fragment_source(features)) {}

    // The variant of the index (below WORLD_PROGRAM_COUNT), compiled at its
    // first use and shared afterwards; a failed compile caches nothing. Every
    // uniform starts at zero in each variant.
    Result<WorldProgram> get(std::uint64_t program_index);
    // One step of a render world's program table: the nine named blend parts
    // are always compiled; a factor pair only when a stage of the world uses it.
    Result<WorldProgram> warm(std::uint64_t program_index, const std::vector<std::uint64_t>& used_stage_programs);
    std::size_t size() const { return programs_.size(); }

private:
    platform::Gpu* gpu_;
    std::string fragment_source_;
    std::map<std::uint64_t, WorldProgram> programs_;
};

}  // namespace orr
