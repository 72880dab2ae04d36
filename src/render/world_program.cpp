#include "render/world_program.hpp"

#include <map>

#include <fmt/format.h>

namespace orr {

namespace {

constexpr std::string_view VERTEX_SOURCE = R"(#version 100
attribute vec3 position;
attribute vec2 texcoord;
attribute vec4 color0;
attribute vec4 normal;
uniform mat4 Model;
uniform mat4 Projection;
varying highp vec2 uv;
varying highp vec3 lm;
varying lowp vec4 color;
varying highp vec3 worldPosition;
void main() {
    worldPosition = (Model * vec4(position, 1.0)).xyz;
    gl_Position = Projection * vec4(worldPosition, 1.0);
    uv = texcoord;
    lm = normal.xyz;
    color = color0 / 255.0;
}
)";

constexpr std::string_view FRAGMENT_TEMPLATE = R"(#version 100
precision mediump float;
varying highp vec2 uv;
varying highp vec3 lm;
varying lowp vec4 color;
uniform sampler2D Texture;
uniform sampler2D LightAtlas;
uniform sampler2D SkyBackdrop;
uniform vec2 AtlasGrid;
uniform float Fullbright;
uniform float Lit;
uniform float ClampUV;
uniform float Cutout;
uniform float CutoutReference;
uniform vec4 Gain;
uniform float FogMode;
uniform vec2 SkySize;
uniform float SkyFade;
uniform float FxModel;
uniform vec4 FxAppearance;
// LIGHTS
// FOG
void main() {
    highp vec2 fc = gl_FragCoord.xy;
    if (FxAppearance.x > 0.0 && (mod(floor(fc.x) * 3.0 + floor(fc.y) * 5.0, 16.0) + 0.5) / 16.0 < FxAppearance.x) discard;
    if (FxAppearance.y > 0.5 && mod(floor(fc.x) + floor(fc.y), 4.0) > 0.5) discard;
    highp vec2 coords = mix(uv, clamp(uv, 0.001, 0.999), ClampUV);
    vec4 diffuse = texture2D(Texture, coords);
    float alpha = diffuse.a * Gain.a * color.a;
    if (Cutout > 0.5) {
        if (Cutout < 1.5) { if (alpha <= 0.0) discard; }
        else if (Cutout < 2.5) { if (alpha < 0.5) discard; }
        else if (Cutout < 3.5) { if (alpha >= 0.5) discard; }
        else if (Cutout < 4.5) { if (alpha < 0.35) discard; }
        else if (Cutout < 5.5) { if (alpha < CutoutReference) discard; }
        else if (Cutout < 6.5) { if (alpha <= CutoutReference) discard; }
        else if (Cutout < 7.5) { if (alpha >= CutoutReference) discard; }
        else { if (alpha > CutoutReference) discard; }
    }
    vec3 lighting = max(color.rgb, vec3(0.18));
    if (lm.z > 0.5 && FxModel < 0.5) {
        highp float index = floor(lm.z - 1.0 + 0.1);
        highp vec2 tile = vec2(mod(index, AtlasGrid.x), floor(index / AtlasGrid.x));
        highp vec2 sampleUV = (tile + clamp(lm.xy, 0.5 / 128.0, 127.5 / 128.0)) / AtlasGrid;
        lighting = min(vec3(1.0), 2.0 * texture2D(LightAtlas, sampleUV).rgb);
    }
    vec3 rgb = diffuse.rgb * mix(vec3(1.0), lighting, Lit * (1.0 - Fullbright)) * Gain.rgb;
    if (FxModel > 0.5 && Lit < 0.5) rgb = rgb * color.rgb;
    rgb = rgb + diffuse.rgb * dynamicLight(worldPosition) * Gain.rgb;
    if (FxAppearance.z > 1.5) rgb = mix(rgb, rgb * vec3(0.65, 1.15, 0.7), 0.6);
    else if (FxAppearance.z > 0.5) rgb = mix(rgb, rgb * vec3(1.3, 0.55, 0.4), 0.6);
    if (FxAppearance.w > 0.0) rgb = mix(rgb, vec3(1.0), FxAppearance.w);
    else if (FxAppearance.w < 0.0) rgb = mix(rgb, vec3(0.5), -FxAppearance.w);
    if (FogMode > 3.5) {
        float visible = fogged(vec3(1.0), 1.0).r;
        rgb = mix(vec3(1.0), rgb, visible);
        alpha = alpha * visible;
    } else if (FogMode >= 0.0) {
        rgb = fogged(rgb, FogMode);
    }
    if (SkyFade > 0.5 && FogMode >= 0.0 && FogMode < 0.5) {
        float a = FogA.w > 0.0 ? clamp(fogLength(FogAMin, FogAMax) / FogA.w, 0.0, 1.0) : 0.0;
        float b = FogB.w > 0.0 ? clamp(fogLength(FogBMin, FogBMax) / FogB.w, 0.0, 1.0) : 0.0;
        rgb = rgb + texture2D(SkyBackdrop, fc / SkySize).rgb * (1.0 - (1.0 - a) * (1.0 - b));
    }
    gl_FragColor = vec4(rgb, alpha);
}
)";

constexpr std::string_view FOG_CODE = R"(varying highp vec3 worldPosition;
uniform highp vec3 FogEye;
uniform vec4 DistanceFog;
uniform vec4 LiquidFog;
uniform highp vec3 FogAMin;
uniform highp vec3 FogAMax;
uniform vec4 FogA;
uniform highp vec3 FogBMin;
uniform highp vec3 FogBMax;
uniform vec4 FogB;
highp float slab(highp float p, highp float d, highp float lo, highp float hi, inout highp float enter, inout highp float leave) {
    if (abs(d) < 0.00001) return (p < lo || p > hi) ? 0.0 : 1.0;
    highp float a = (lo - p) / d;
    highp float b = (hi - p) / d;
    enter = max(enter, min(a, b));
    leave = min(leave, max(a, b));
    return 1.0;
}
highp float fogLength(highp vec3 lo, highp vec3 hi) {
    highp vec3 d = worldPosition - FogEye;
    highp float enter = 0.0;
    highp float leave = 1.0;
    highp float valid = slab(FogEye.x, d.x, lo.x, hi.x, enter, leave) * slab(FogEye.y, d.y, lo.y, hi.y, enter, leave) *
                        slab(FogEye.z, d.z, lo.z, hi.z, enter, leave);
    return max(0.0, leave - enter) * length(d) * valid;
}
vec3 fogLayer(vec3 colour, float additive, float neutral) {
    return additive > 1.5 ? vec3(neutral) : colour * (1.0 - additive);
}
vec3 fogged(vec3 rgb, float additive) {
    float neutral = additive > 2.5 ? 0.5 : 1.0;
    highp float dist = length(worldPosition - FogEye);
    if (DistanceFog.w > 0.0) {
        highp float w = DistanceFog.w;
        rgb = mix(rgb, fogLayer(DistanceFog.rgb, additive, neutral), clamp((dist - 0.35 * w) / (0.65 * w), 0.0, 1.0));
    }
    if (FogA.w > 0.0) rgb = mix(rgb, fogLayer(FogA.rgb, additive, neutral), clamp(fogLength(FogAMin, FogAMax) / FogA.w, 0.0, 1.0));
    if (FogB.w > 0.0) rgb = mix(rgb, fogLayer(FogB.rgb, additive, neutral), clamp(fogLength(FogBMin, FogBMax) / FogB.w, 0.0, 1.0));
    if (LiquidFog.w > 0.0) rgb = mix(rgb, fogLayer(LiquidFog.rgb, additive, neutral), clamp(0.12 + dist / LiquidFog.w, 0.0, 0.96));
    return rgb;
}
)";

constexpr std::string_view LIGHTS_MARKER = "// LIGHTS";
constexpr std::string_view FOG_MARKER = "// FOG";
constexpr int LIGHT_SLOTS = 8;

std::string replace_marker(std::string_view source, std::string_view marker, std::string_view text) {
    std::string out(source);
    if (auto at = out.find(marker); at != std::string::npos) out.replace(at, marker.size(), text);
    return out;
}

platform::UniformValue zero_of(UniformType type) {
    switch (type) {
        case UniformType::Float: return 0.0f;
        case UniformType::Vec2: return glm::vec2(0.0f);
        case UniformType::Vec3: return glm::vec3(0.0f);
        case UniformType::Vec4: return glm::vec4(0.0f);
        case UniformType::Mat4: return glm::mat4(0.0f);
    }
    return 0.0f;
}

}  // namespace

std::uint64_t blend_part_of(BlendMode blend, BlendFactor src, BlendFactor dst) {
    switch (blend) {
        case BlendMode::Opaque: return 0;
        case BlendMode::Alpha: return 1;
        case BlendMode::Add: return 2;
        case BlendMode::Filter: return 3;
        case BlendMode::DoubleFilter: return 4;
        case BlendMode::AlphaAdd: return 5;
        case BlendMode::ColorAdd: return 6;
        // These two swap places in the program table.
        case BlendMode::AlphaColor: return 8;
        case BlendMode::Invisible: return 7;
        case BlendMode::Factors: {
            const auto s = static_cast<std::uint64_t>(src), d = static_cast<std::uint64_t>(dst);
            if (s > 9 || d > 9) return 1;
            return 9 + 10 * s + d;
        }
    }
    return 1;
}

std::uint64_t stage_program_index(const MaterialStage& stage, bool depth_equal_allowed) {
    const std::uint64_t part = blend_part_of(stage.blend, stage.blend_src, stage.blend_dst);
    return depth_equal_allowed && stage.depth_equal ? part + BLEND_PART_COUNT : part;
}

float fog_mode_of(BlendMode blend) {
    switch (blend) {
        case BlendMode::Add:
        case BlendMode::AlphaAdd:
        case BlendMode::ColorAdd: return 1.0f;
        case BlendMode::Filter: return 2.0f;
        case BlendMode::DoubleFilter: return 3.0f;
        case BlendMode::AlphaColor: return 4.0f;
        default: return 0.0f;
    }
}

std::string blend_mode_name(BlendMode blend, BlendFactor src, BlendFactor dst) {
    switch (blend) {
        case BlendMode::Opaque: return "Opaque";
        case BlendMode::Alpha: return "Alpha";
        case BlendMode::Add: return "Add";
        case BlendMode::Filter: return "Filter";
        case BlendMode::DoubleFilter: return "DoubleFilter";
        case BlendMode::AlphaAdd: return "AlphaAdd";
        case BlendMode::ColorAdd: return "ColorAdd";
        case BlendMode::AlphaColor: return "AlphaColor";
        case BlendMode::Invisible: return "Invisible";
        case BlendMode::Factors:
            return fmt::format("Factors({}, {})", static_cast<int>(src), static_cast<int>(dst));
    }
    return "Alpha";
}

platform::MaterialState world_pipeline_state(std::uint64_t program_index) {
    using F = platform::BlendFactor;
    const std::uint64_t part = program_index % BLEND_PART_COUNT;
    platform::MaterialState state;
    state.depth = program_index >= BLEND_PART_COUNT ? platform::DepthTest::Equal : platform::DepthTest::LessEqual;
    state.cull_back_faces = false;
    state.blend = part != 0;
    static constexpr std::pair<F, F> NAMED[] = {
        {F::One, F::Zero},      {F::SrcAlpha, F::OneMinusSrcAlpha}, {F::One, F::One},
        {F::DstColor, F::Zero}, {F::DstColor, F::SrcColor},         {F::SrcAlpha, F::One},
        {F::DstColor, F::One},  {F::Zero, F::One},                  {F::SrcAlpha, F::SrcColor},
    };
    if (part < 9) {
        state.src = NAMED[part].first;
        state.dst = NAMED[part].second;
    } else {
        state.src = static_cast<F>((part - 9) / 10);
        state.dst = static_cast<F>((part - 9) % 10);
    }
    return state;
}

std::string splice_light_code(std::string_view source) {
    std::string code;
    for (int i = 0; i < LIGHT_SLOTS; ++i) code += fmt::format("uniform vec4 FxLight{}; uniform vec4 FxColor{};\n", i, i);
    code += "vec3 dynamicLight(vec3 position){vec3 light=vec3(0.0);\n";
    for (int i = 0; i < LIGHT_SLOTS; ++i)
        code += fmt::format(
            "if(FxColor{0}.w>0.5)light+=FxColor{0}.rgb*max(0.0,1.0-distance(position,FxLight{0}.xyz)/max(FxLight{0}.w,0.001));\n",
            i);
    code += "return light;}\n";
    return replace_marker(source, LIGHTS_MARKER, code);
}

std::string splice_fog_code(std::string_view source) { return replace_marker(source, FOG_MARKER, FOG_CODE); }

std::vector<UniformDesc> list_fog_uniforms() {
    return {
        {"FogEye", UniformType::Vec3},  {"DistanceFog", UniformType::Vec4}, {"LiquidFog", UniformType::Vec4},
        {"FogAMin", UniformType::Vec3}, {"FogAMax", UniformType::Vec3},     {"FogA", UniformType::Vec4},
        {"FogBMin", UniformType::Vec3}, {"FogBMax", UniformType::Vec3},     {"FogB", UniformType::Vec4},
    };
}

std::vector<UniformDesc> list_world_uniforms() {
    std::vector<UniformDesc> list = {
        {"AtlasGrid", UniformType::Vec2},     {"Fullbright", UniformType::Float}, {"Lit", UniformType::Float},
        {"ClampUV", UniformType::Float},      {"Cutout", UniformType::Float},     {"CutoutReference", UniformType::Float},
        {"Gain", UniformType::Vec4},          {"FogMode", UniformType::Float},    {"SkySize", UniformType::Vec2},
        {"SkyFade", UniformType::Float},      {"FxModel", UniformType::Float},    {"FxAppearance", UniformType::Vec4},
    };
    for (int i = 0; i < LIGHT_SLOTS; ++i) {
        list.push_back({fmt::format("FxLight{}", i), UniformType::Vec4});
        list.push_back({fmt::format("FxColor{}", i), UniformType::Vec4});
    }
    for (auto& fog : list_fog_uniforms()) list.push_back(std::move(fog));
    return list;
}

const std::string& world_vertex_source() {
    static const std::string source(VERTEX_SOURCE);
    return source;
}

const std::string& world_fragment_source() {
    static const std::string source = splice_light_code(replace_marker(FRAGMENT_TEMPLATE, FOG_MARKER, FOG_CODE));
    return source;
}

std::string world_fragment_source(const WorldProgramFeatures& features) {
    std::string source = world_fragment_source();
    // Each part is one stretch of the main function, from its first line up to the next part's.
    auto cut = [&](std::string_view from, std::string_view to) {
        const std::size_t begin = source.find(from);
        const std::size_t end = source.find(to, begin);
        if (begin != std::string::npos && end != std::string::npos) source.erase(begin, end - begin);
    };
    constexpr std::string_view LIGHT_LINE = "    rgb = rgb + diffuse.rgb * dynamicLight(worldPosition) * Gain.rgb;\n";
    constexpr std::string_view FOG_BLOCK = "    if (FogMode > 3.5) {";
    constexpr std::string_view SKY_BLOCK = "    if (SkyFade > 0.5 && FogMode >= 0.0 && FogMode < 0.5) {";
    constexpr std::string_view LAST_LINE = "    gl_FragColor = vec4(rgb, alpha);";
    if (!features.lights) cut(LIGHT_LINE, "    if (FxAppearance.z > 1.5)");
    if (!features.fog) cut(FOG_BLOCK, SKY_BLOCK);
    if (!features.sky_fade) cut(SKY_BLOCK, LAST_LINE);
    return source;
}

Result<WorldProgram> WorldProgramCache::get(std::uint64_t program_index) {
    if (program_index >= WORLD_PROGRAM_COUNT)
        return make_error(fmt::format("World program index {} out of range", program_index));
    if (auto it = programs_.find(program_index); it != programs_.end()) return it->second;
    auto material =
        TRY(gpu_->create_material(world_vertex_source(), fragment_source_, world_pipeline_state(program_index)));
    // Variants share one compiled program: every value starts known.
    for (const auto& u : list_world_uniforms()) gpu_->set_uniform(material, u.name, zero_of(u.type));
    auto program = std::make_shared<const platform::Material>(std::move(material));
    programs_.emplace(program_index, program);
    return program;
}

Result<WorldProgram> WorldProgramCache::warm(std::uint64_t program_index,
                                             const std::vector<std::uint64_t>& used_stage_programs) {
    if (program_index <= 8) return get(program_index);
    for (std::uint64_t used : used_stage_programs)
        if (used % BLEND_PART_COUNT == program_index) return get(program_index);
    return get(0);
}

}  // namespace orr
