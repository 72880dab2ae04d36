// Material scripts: the pack's ".shader" files read into one table of named
// materials with their texture stages, blending, alpha tests, texture
// coordinate generation and vertex deformations. Read leniently: only
// structural faults and exceeded limits fail.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/error.hpp"

namespace orr {

struct AssetPack;

// Limits of one material.
inline constexpr std::size_t MAX_MATERIAL_STAGES = 32;
inline constexpr std::size_t MAX_TEX_MODS = 16;
inline constexpr std::size_t MAX_ANIM_FRAMES = 256;

enum class CullMode : std::uint8_t { Front = 0, Back = 1, None = 2 };

// Stage blending as the scripts name it; Factors takes the stage's pair.
enum class BlendMode : std::uint8_t {
    Opaque = 0,
    Alpha = 1,
    Add = 2,
    Filter = 3,
    DoubleFilter = 4,
    AlphaAdd = 5,
    ColorAdd = 6,
    AlphaColor = 7,
    Invisible = 8,
    Factors = 9,
};

enum class BlendFactor : std::uint8_t {
    Zero = 0,
    One = 1,
    SrcColor = 2,
    OneMinusSrcColor = 3,
    DstColor = 4,
    OneMinusDstColor = 5,
    SrcAlpha = 6,
    OneMinusSrcAlpha = 7,
    DstAlpha = 8,
    OneMinusDstAlpha = 9,
};

// 4 never comes from a script: it is the model loader's fixed cutout.
enum class AlphaTest : std::uint8_t {
    None = 0,
    Gt0 = 1,
    Ge128 = 2,
    Lt128 = 3,
    Cutout = 4,
    GreaterEqual = 5,
    Greater = 6,
    Less = 7,
    LessEqual = 8,
};

enum class WaveKind : std::uint8_t { Unknown, Sin, Square, Triangle, Sawtooth, InverseSawtooth, Noise };
WaveKind wave_kind_of(std::string_view name);

// A wave's function name, its kind looked up once when the name is given so
// that evaluating the wave compares no text.
class WaveFunc {
public:
    WaveFunc() = default;
    WaveFunc(std::string name) : name_(std::move(name)), kind_(wave_kind_of(name_)) {}
    WaveFunc(const char* name) : WaveFunc(std::string(name)) {}
    const std::string& name() const { return name_; }
    WaveKind kind() const { return kind_; }
    bool operator==(const WaveFunc& other) const { return name_ == other.name_; }

private:
    std::string name_;
    WaveKind kind_ = WaveKind::Unknown;
};

struct Wave {
    WaveFunc func;
    float base = 0.0f;
    float amplitude = 0.0f;
    float phase = 0.0f;
    float frequency = 0.0f;
    bool operator==(const Wave&) const = default;
};

namespace tex_mod {
struct Affine {
    std::array<float, 6> values{};
    bool operator==(const Affine&) const = default;
};
struct Scale {
    float s = 0.0f, t = 0.0f;
    bool operator==(const Scale&) const = default;
};
struct Scroll {
    float s = 0.0f, t = 0.0f;
    bool operator==(const Scroll&) const = default;
};
struct Rotate {
    float degrees_per_second = 0.0f;
    bool operator==(const Rotate&) const = default;
};
struct Turb {
    float base = 0.0f, amplitude = 0.0f, phase = 0.0f, frequency = 0.0f;
    bool operator==(const Turb&) const = default;
};
struct Stretch {
    Wave wave;
    bool operator==(const Stretch&) const = default;
};
}  // namespace tex_mod

using TexMod = std::variant<tex_mod::Affine, tex_mod::Scale, tex_mod::Scroll, tex_mod::Rotate, tex_mod::Turb,
                            tex_mod::Stretch>;

namespace deform {
struct WaveDeform {
    float spread = 0.0f;
    Wave wave;
    bool operator==(const WaveDeform&) const = default;
};
struct WaveNormal {
    float spread = 0.0f;  // a written 0 is kept as 0.01
    std::array<float, 3> direction{};
    Wave wave;
    bool operator==(const WaveNormal&) const = default;
};
struct Move {
    std::array<float, 3> vector{};
    Wave wave;
    bool operator==(const Move&) const = default;
};
struct Bulge {
    float width = 0.0f, height = 0.0f, speed = 0.0f;
    bool operator==(const Bulge&) const = default;
};
struct Autosprite {
    bool second = false;  // "autosprite2"
    bool operator==(const Autosprite&) const = default;
};
}  // namespace deform

// Kinds 0 to 4 in this order.
using MaterialDeform =
    std::variant<deform::WaveDeform, deform::WaveNormal, deform::Move, deform::Bulge, deform::Autosprite>;

struct MaterialStage {
    std::vector<std::string> textures;
    std::vector<TexMod> tex_mods;
    std::optional<Wave> rgb_wave;
    std::optional<Wave> alpha_wave;
    std::optional<float> alpha_const;
    std::optional<std::array<float, 3>> rgb_const;
    std::optional<std::array<float, 6>> tc_vectors;
    std::optional<std::array<float, 2>> alpha_dot;
    float anim_frequency = 0.0f;
    float alpha_ref = 0.0f;
    bool clamp = false;
    bool rgb_identity = false;
    bool detail = false;
    bool unsupported = false;
    bool tc_environment = false;
    bool alpha_vertex = false;
    bool alpha_one_minus_dot = false;
    bool depth_write = false;
    bool depth_equal = false;
    BlendMode blend = BlendMode::Opaque;
    BlendFactor blend_src = BlendFactor::One;
    BlendFactor blend_dst = BlendFactor::Zero;
    AlphaTest alpha_test = AlphaTest::None;
    bool operator==(const MaterialStage&) const = default;
};

struct Material {
    std::vector<std::string> textures;
    std::vector<MaterialDeform> deforms;
    std::vector<MaterialStage> stages;
    bool fog = false;
    std::array<float, 3> fog_color{};
    float fog_distance = 0.0f;
    float sky_height = 0.0f;
    bool nodraw = false;
    bool nolightmap = false;
    bool translucent = false;
    bool sky = false;
    bool portal_sky = false;
    bool portal = false;
    CullMode cull = CullMode::Front;
    bool operator==(const Material&) const = default;
};

// Keyed by the lower-case name, in byte order.
using MaterialTable = std::map<std::string, Material, std::less<>>;

// Every ".shader" of the pack in index order; a later file's material of the
// same name replaces the earlier one.
Result<MaterialTable> load_material_scripts(AssetPack& pack);
Result<MaterialTable> parse_material_script(std::string_view text);

// Comments removed, braces on lines of their own, each line tokenized; lines
// without tokens or that fail to tokenize are skipped. Also cuts map scripts.
std::vector<std::vector<std::string>> split_material_lines(std::string_view text);

// A finite 32-bit number of magnitude below 1,000,000.
std::optional<float> parse_script_number(std::string_view token);
// The function name, then four numbers; later tokens are ignored.
std::optional<Wave> parse_wave(std::span<const std::string> tokens);
std::optional<std::array<float, 4>> parse_four_numbers(std::span<const std::string> tokens);
std::optional<BlendFactor> parse_blend_factor(std::string_view token);

// Looks a name up as the tables are keyed (ASCII folded).
const Material* find_material(const MaterialTable& table, std::string_view name);

}  // namespace orr
