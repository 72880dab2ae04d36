// The character drawing pipeline: one shared fog-aware shader for every
// skinned character, and the routine that skins, lights and submits her
// surfaces on the processor each frame.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "core/math.hpp"
#include "platform/gpu.hpp"
#include "render/draw_stages.hpp"
#include "skeletal/skeletal.hpp"

namespace orr {

using MeshVertex = platform::Vertex;

// One drawable surface: CPU vertices rewritten by each skinning, their GPU
// copy, the triangles and the skin texture.
struct MeshSurface {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> triangles;
    SharedTexture texture;
    platform::Mesh mesh;
};

struct CharacterPipeline {
    platform::Gpu* gpu = nullptr;
    platform::Material material;
};
using SharedPipeline = std::shared_ptr<CharacterPipeline>;

inline constexpr std::string_view CHARACTER_VERTEX_SOURCE = R"(#version 100
attribute vec3 position;
attribute vec2 texcoord;
attribute vec4 color0;
uniform mat4 Model;
uniform mat4 Projection;
varying highp vec2 uv;
varying lowp vec4 color;
varying highp vec3 worldPosition;
void main() {
    worldPosition = (Model * vec4(position, 1.0)).xyz;
    gl_Position = Projection * Model * vec4(position, 1.0);
    uv = texcoord;
    color = color0 / 255.0;
}
)";

inline constexpr std::string_view CHARACTER_FRAGMENT_TEMPLATE = R"(#version 100
precision mediump float;
varying highp vec2 uv;
varying lowp vec4 color;
uniform sampler2D Texture;
uniform float Dissolve;
uniform float Ghost;
uniform float Power;
// FOG
void main() {
    float x = floor(gl_FragCoord.x);
    float y = floor(gl_FragCoord.y);
    if (Dissolve > 0.0 && (mod(x * 3.0 + y * 5.0, 16.0) + 0.5) / 16.0 < Dissolve) discard;
    vec4 t = texture2D(Texture, uv);
    if (t.a < 0.35) discard;
    if (Ghost > 0.5 && mod(x + y, 4.0) > 0.5) discard;
    vec3 c = t.rgb * color.rgb;
    if (Power > 1.5) {
        c = mix(c, c * vec3(0.65, 1.15, 0.7), 0.6);
    } else if (Power > 0.5) {
        c = mix(c, c * vec3(1.3, 0.55, 0.4), 0.6);
    }
    gl_FragColor = vec4(fogged(c, 0.0), 1.0);
}
)";

// The fragment source with the renderer's fog code in place.
const std::string& character_fragment_source();

// The pipeline of this thread for this GPU, built at the first call. The
// cache holds no GPU object itself: the pipeline lives while a holder keeps
// it, so it dies with its models before the GPU does.
Result<SharedPipeline> shared_character_pipeline(platform::Gpu& gpu);

// The render-effect material switches in their plain form: the shader flags.
void use_character_material(platform::Gpu& gpu, const CharacterPipeline& pipeline, float dissolve, float ghost,
                            float power);

struct SkinOptions {
    std::vector<float> bone_factors;  // empty: plain skinning
    float alpha = 1.0f;
};

// The grey of a vertex for its summed normal (165 when it has no usable
// length; 255 with fullbright).
std::uint8_t character_vertex_grey(Vec3 normal, bool fullbright);

// Rewrites each present mesh's vertices in world space with normals and
// lighting; hidden surfaces (no mesh) are skipped and keep their vertices.
void skin_character_meshes(std::span<const SkinSurface> surfaces, std::span<std::optional<MeshSurface>> meshes,
                           std::span<const Transform> pose, const Quat& rotation, Vec3 position, float scale,
                           bool fullbright, const SkinOptions& options);
// Skins and draws each present mesh with the pipeline's material.
Result<void> skin_character_surfaces(platform::Gpu& gpu, const CharacterPipeline& pipeline,
                                     std::span<const SkinSurface> surfaces,
                                     std::span<std::optional<MeshSurface>> meshes, std::span<const Transform> pose,
                                     const Quat& rotation, Vec3 position, float scale, bool fullbright,
                                     const SkinOptions& options);

}  // namespace orr
