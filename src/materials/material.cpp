#include "materials/material.hpp"

#include <cmath>
#include <span>
#include <utility>

#include <fmt/format.h>

#include "assets/asset_pack.hpp"
#include "assets/tokenizer.hpp"
#include "bsp/entity_values.hpp"
#include "core/text.hpp"

namespace orr {

namespace {

constexpr std::string_view MSG_NESTING = "Material nesting too deep";
constexpr std::string_view MSG_STAGES = "Too many material stages";
constexpr std::string_view MSG_FRAMES = "Too many animation frames";
constexpr std::string_view MSG_TEX_MODS = "Too many texture transforms";
constexpr std::string_view MSG_UNCLOSED = "Unclosed material";

constexpr float DEFAULT_SKY_HEIGHT = 512.0f;
constexpr float MAX_ANIM_FREQUENCY = 1000.0f;

struct Line {
    const std::vector<std::string>& tokens;
    // A missing token reads as an empty one.
    std::string_view operator[](std::size_t i) const {
        return i < tokens.size() ? std::string_view(tokens[i]) : std::string_view();
    }
    std::size_t size() const { return tokens.size(); }
    std::span<const std::string> from(std::size_t i) const {
        return i < tokens.size() ? std::span<const std::string>(tokens).subspan(i) : std::span<const std::string>();
    }
};

std::optional<BlendMode> named_blend(std::string_view joined) {
    static constexpr std::pair<std::string_view, BlendMode> TABLE[] = {
        {"gl_one gl_zero", BlendMode::Opaque},
        {"blend", BlendMode::Alpha},
        {"gl_src_alpha gl_one_minus_src_alpha", BlendMode::Alpha},
        {"add", BlendMode::Add},
        {"gl_one gl_one", BlendMode::Add},
        {"filter", BlendMode::Filter},
        {"gl_dst_color gl_zero", BlendMode::Filter},
        {"gl_zero gl_src_color", BlendMode::Filter},
        {"gl_dst_color gl_src_color", BlendMode::DoubleFilter},
        {"gl_src_alpha gl_one", BlendMode::AlphaAdd},
        {"gl_dst_color gl_one", BlendMode::ColorAdd},
        {"gl_src_alpha gl_src_color", BlendMode::AlphaColor},
        {"gl_zero gl_one", BlendMode::Invisible},
    };
    for (const auto& [text, mode] : TABLE)
        if (text == joined) return mode;
    return std::nullopt;
}

// The numbers among the tokens, skipping lone parentheses and anything else
// that is no valid number.
std::vector<float> collect_numbers(std::span<const std::string> tokens) {
    std::vector<float> out;
    for (const auto& t : tokens)
        if (auto n = parse_script_number(t)) out.push_back(*n);
    return out;
}

bool all_numbers(const Line& line, std::size_t first, std::size_t last, float* out) {
    for (std::size_t i = first; i <= last; ++i) {
        auto n = parse_script_number(line[i]);
        if (!n) return false;
        out[i - first] = *n;
    }
    return true;
}

float clamp_range(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

class Parser {
public:
    Result<MaterialTable> run(std::string_view text) {
        for (auto& raw : split_material_lines(text)) {
            for (auto& t : raw) t = ascii_lower(t);
            Line line{raw};
            const std::string_view head = line[0];
            if (head == "{") {
                if (depth_ == 2) return make_error(std::string(MSG_NESTING));
                ++depth_;
                continue;
            }
            if (head == "}") {
                if (depth_ == 1) {
                    store_material();
                    depth_ = 0;
                } else if (depth_ == 2) {
                    if (material_.stages.size() >= MAX_MATERIAL_STAGES) return make_error(std::string(MSG_STAGES));
                    const auto src = stage_.blend_src;
                    const auto dst = stage_.blend_dst;
                    if (!stage_.textures.empty()) material_.stages.push_back(std::move(stage_));
                    stage_ = MaterialStage{};
                    stage_.blend_src = src;
                    stage_.blend_dst = dst;
                    depth_ = 1;
                }
                continue;
            }
            if (depth_ == 0) {
                pending_name_ = std::string(head);
            } else if (depth_ == 1) {
                material_keyword(line);
            } else {
                TRY(stage_keyword(line));
            }
        }
        if (depth_ != 0) return make_error(std::string(MSG_UNCLOSED));
        return std::move(table_);
    }

private:
    void store_material() {
        for (const auto& stage : material_.stages)
            for (const auto& name : stage.textures)
                if (name.empty() || (name[0] != '$' && name[0] != '*')) material_.textures.push_back(name);
        for (auto& image : editor_images_) material_.textures.push_back(std::move(image));
        table_.insert_or_assign(pending_name_, std::move(material_));
        material_ = Material{};
        editor_images_.clear();
    }

    void material_keyword(const Line& line) {
        const std::string_view key = line[0];
        if (key == "cull") {
            const auto v = line[1];
            if (v == "none" || v == "disable" || v == "twosided") material_.cull = CullMode::None;
            else if (v == "back" || v == "backsided") material_.cull = CullMode::Back;
            else material_.cull = CullMode::Front;
        } else if (key == "portal") {
            material_.portal = true;
        } else if (key == "fogonly") {
            material_.nodraw = true;
        } else if (key == "skyparms") {
            material_.sky = true;
            material_.sky_height = parse_script_number(line[2]).value_or(DEFAULT_SKY_HEIGHT);
        } else if (key == "fogparms") {
            std::vector<std::string_view> rest;
            for (std::size_t i = 1; i < line.size(); ++i)
                if (line[i] != "(" && line[i] != ")") rest.push_back(line[i]);
            material_.fog = false;
            if (rest.size() >= 4) {
                float v[4];
                bool ok = true;
                for (int i = 0; i < 4 && ok; ++i) {
                    auto n = parse_script_number(rest[i]);
                    ok = n.has_value();
                    if (ok) v[i] = *n;
                }
                if (ok && v[3] > 0.0f) {
                    material_.fog = true;
                    material_.fog_color = {v[0], v[1], v[2]};
                    material_.fog_distance = v[3];
                }
            }
        } else if (key == "portalsky") {
            material_.sky = true;
            material_.portal_sky = true;
        } else if (key == "surfaceparm") {
            const auto v = line[1];
            if (v == "sky") material_.sky = true;
            else if (v == "fog" || v == "nodraw") material_.nodraw = true;
            else if (v == "trans") material_.translucent = true;
            else if (v == "nolightmap") material_.nolightmap = true;
        } else if (key == "deformvertexes") {
            deform_line(line);
        } else if (key == "qer_editorimage") {
            editor_images_.emplace_back(line[1]);
        }
    }

    void deform_line(const Line& line) {
        const auto kind = line[1];
        if (kind == "wave") {
            if (line.size() < 3) return;
            auto spread = parse_script_number(line[2]);
            auto wave = parse_wave(line.from(3));
            if (spread && wave) material_.deforms.emplace_back(deform::WaveDeform{*spread, std::move(*wave)});
        } else if (kind == "move") {
            if (line.size() < 9) return;
            float v[3];
            if (!all_numbers(line, 2, 4, v)) return;
            auto wave = parse_wave(line.from(5));
            if (wave) material_.deforms.emplace_back(deform::Move{{v[0], v[1], v[2]}, std::move(*wave)});
        } else if (kind == "bulge") {
            if (line.size() < 5) return;
            float v[3];
            if (!all_numbers(line, 2, 4, v)) return;
            material_.deforms.emplace_back(deform::Bulge{v[0], v[1], v[2]});
        } else if (kind == "wavenormal") {
            if (line.size() < 11) return;
            float v[4];
            if (!all_numbers(line, 2, 5, v)) return;
            auto wave = parse_wave(line.from(6));
            if (!wave) return;
            // A zero spread would make every vertex move alike.
            const float spread = v[0] == 0.0f ? 0.01f : v[0];
            material_.deforms.emplace_back(deform::WaveNormal{spread, {v[1], v[2], v[3]}, std::move(*wave)});
        } else if (kind == "autosprite") {
            material_.deforms.emplace_back(deform::Autosprite{false});
        } else if (kind == "autosprite2") {
            material_.deforms.emplace_back(deform::Autosprite{true});
        }
    }

    Result<void> stage_keyword(const Line& line) {
        const std::string_view key = line[0];
        MaterialStage& s = stage_;
        if (key == "map" || key == "clampmap") {
            s.textures = {std::string(line[1])};
            s.clamp = key == "clampmap";
        } else if (key == "animmap") {
            s.anim_frequency = clamp_range(parse_script_number(line[1]).value_or(0.0f), 0.0f, MAX_ANIM_FREQUENCY);
            auto frames = line.from(2);
            if (frames.size() > MAX_ANIM_FRAMES) return make_error(std::string(MSG_FRAMES));
            s.textures.assign(frames.begin(), frames.end());
        } else if (key == "tcgen") {
            const auto v = line[1];
            s.tc_environment = v == "environment";
            if (v == "environment" || v == "base" || v == "texture" || v == "lightmap") {
                // nothing more to record
            } else if (v == "vector") {
                auto numbers = collect_numbers(line.from(2));
                if (numbers.size() == 6) {
                    std::array<float, 6> vectors{};
                    std::copy(numbers.begin(), numbers.end(), vectors.begin());
                    s.tc_vectors = vectors;
                } else {
                    s.unsupported = true;
                }
            } else {
                s.unsupported = true;
            }
        } else if (key == "tcmod") {
            TRY(tex_mod_line(line));
        } else if (key == "rgbgen") {
            const auto v = line[1];
            s.rgb_identity = v == "identity" || v == "identitylighting";
            if (v == "const" || v == "constant") {
                auto numbers = collect_numbers(line.from(2));
                if (numbers.size() == 3) s.rgb_const = std::array<float, 3>{numbers[0], numbers[1], numbers[2]};
            } else if (v == "wave") {
                s.rgb_wave = parse_wave(line.from(2));
            }
        } else if (key == "alphagen") {
            const auto v = line[1];
            if (v == "wave") {
                s.alpha_wave = parse_wave(line.from(2));
            } else if (v == "const" || v == "constant") {
                s.alpha_const = parse_script_number(line[2]);
            } else if (v == "vertex" || v == "fromentity") {
                s.alpha_vertex = true;
            } else if (v == "dot" || v == "oneminusdot") {
                auto lo = parse_script_number(line[2]);
                auto hi = parse_script_number(line[3]);
                if (lo && hi) s.alpha_dot = std::array<float, 2>{*lo, *hi};
                else s.alpha_dot.reset();
                s.alpha_one_minus_dot = v == "oneminusdot";
            }
        } else if (key == "detail") {
            s.detail = true;
        } else if (key == "blendfunc") {
            blend_line(line);
        } else if (key == "alphafunc") {
            const auto v = line[1];
            s.alpha_test = v == "gt0"     ? AlphaTest::Gt0
                           : v == "ge128" ? AlphaTest::Ge128
                           : v == "lt128" ? AlphaTest::Lt128
                                          : AlphaTest::None;
        } else if (key == "alphatest") {
            const auto v = line[1];
            s.alpha_test = v == "greaterequal" ? AlphaTest::GreaterEqual
                           : v == "greater"    ? AlphaTest::Greater
                           : v == "less"       ? AlphaTest::Less
                           : v == "lessequal"  ? AlphaTest::LessEqual
                                               : AlphaTest::None;
            s.alpha_ref = clamp_range(parse_script_number(line[2]).value_or(0.0f), 0.0f, 1.0f);
        } else if (key == "depthfunc") {
            s.depth_equal = line[1] == "equal";
        } else if (key == "depthwrite") {
            s.depth_write = true;
        }
        return {};
    }

    Result<void> tex_mod_line(const Line& line) {
        const auto kind = line[1];
        std::optional<TexMod> mod;
        if (kind == "turb") {
            float v[4];
            if (all_numbers(line, 2, 5, v)) mod = tex_mod::Turb{v[0], v[1], v[2], v[3]};
        } else if (kind == "scale") {
            float v[2];
            if (all_numbers(line, 2, 3, v)) mod = tex_mod::Scale{v[0], v[1]};
        } else if (kind == "scroll") {
            float v[2];
            if (all_numbers(line, 2, 3, v)) mod = tex_mod::Scroll{v[0], v[1]};
        } else if (kind == "rotate") {
            float v[1];
            if (all_numbers(line, 2, 2, v)) mod = tex_mod::Rotate{v[0]};
        } else if (kind == "stretch") {
            if (auto wave = parse_wave(line.from(2))) mod = tex_mod::Stretch{std::move(*wave)};
        } else if (kind == "transform") {
            auto rest = line.from(2);
            if (rest.size() == 6) {
                float v[6];
                if (all_numbers(line, 2, 7, v)) mod = tex_mod::Affine{{v[0], v[1], v[2], v[3], v[4], v[5]}};
            }
        }
        if (!mod) {
            stage_.unsupported = true;
            return {};
        }
        if (stage_.tex_mods.size() >= MAX_TEX_MODS) return make_error(std::string(MSG_TEX_MODS));
        stage_.tex_mods.push_back(std::move(*mod));
        return {};
    }

    void blend_line(const Line& line) {
        std::string joined;
        for (std::size_t i = 1; i < line.size(); ++i) {
            if (i > 1) joined += ' ';
            joined += line[i];
        }
        if (auto mode = named_blend(joined)) {
            stage_.blend = *mode;
            return;
        }
        if (line.size() >= 3) {
            auto src = parse_blend_factor(line[1]);
            auto dst = parse_blend_factor(line[2]);
            if (src && dst) {
                stage_.blend = BlendMode::Factors;
                stage_.blend_src = *src;
                stage_.blend_dst = *dst;
                return;
            }
        }
        stage_.blend = BlendMode::Alpha;
        stage_.unsupported = true;
    }

    int depth_ = 0;
    std::string pending_name_;
    Material material_;
    MaterialStage stage_;
    std::vector<std::string> editor_images_;
    MaterialTable table_;
};

}  // namespace

std::optional<float> parse_script_number(std::string_view token) {
    auto v = parse_entity_float(token);
    if (!v || !std::isfinite(*v) || !(std::fabs(*v) < 1000000.0f)) return std::nullopt;
    return v;
}

WaveKind wave_kind_of(std::string_view name) {
    static constexpr std::pair<std::string_view, WaveKind> KINDS[] = {
        {"sin", WaveKind::Sin},           {"square", WaveKind::Square},
        {"triangle", WaveKind::Triangle}, {"sawtooth", WaveKind::Sawtooth},
        {"inversesawtooth", WaveKind::InverseSawtooth}, {"noise", WaveKind::Noise},
    };
    for (const auto& [text, kind] : KINDS)
        if (name == text) return kind;
    return WaveKind::Unknown;
}

std::optional<Wave> parse_wave(std::span<const std::string> tokens) {
    if (tokens.size() < 5) return std::nullopt;
    auto numbers = parse_four_numbers(tokens.subspan(1));
    if (!numbers) return std::nullopt;
    return Wave{ascii_lower(tokens[0]), (*numbers)[0], (*numbers)[1], (*numbers)[2], (*numbers)[3]};
}

std::optional<std::array<float, 4>> parse_four_numbers(std::span<const std::string> tokens) {
    if (tokens.size() < 4) return std::nullopt;
    std::array<float, 4> out{};
    for (std::size_t i = 0; i < 4; ++i) {
        auto n = parse_script_number(tokens[i]);
        if (!n) return std::nullopt;
        out[i] = *n;
    }
    return out;
}

std::optional<BlendFactor> parse_blend_factor(std::string_view token) {
    static constexpr std::string_view NAMES[] = {
        "gl_zero",      "gl_one",       "gl_src_color", "gl_one_minus_src_color", "gl_dst_color",
        "gl_one_minus_dst_color", "gl_src_alpha", "gl_one_minus_src_alpha", "gl_dst_alpha",
        "gl_one_minus_dst_alpha",
    };
    for (std::size_t i = 0; i < std::size(NAMES); ++i)
        if (NAMES[i] == token) return static_cast<BlendFactor>(i);
    return std::nullopt;
}

std::vector<std::vector<std::string>> split_material_lines(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    bool in_string = false, in_line_comment = false, in_block_comment = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '\r' || c == '\n') {
            out += '\n';
            in_line_comment = false;
            continue;
        }
        if (in_block_comment) {
            if (c == '*' && next == '/') {
                out += ' ';
                in_block_comment = false;
                ++i;
            }
            continue;
        }
        if (in_line_comment) continue;
        if (!in_string && c == '/' && next == '*') {
            in_block_comment = true;
            ++i;
            continue;
        }
        if (!in_string && c == '/' && next == '/') {
            in_line_comment = true;
            ++i;
            continue;
        }
        if (c == '"') {
            out += c;
            in_string = !in_string;
            continue;
        }
        if (!in_string && (c == '{' || c == '}')) {
            out += '\n';
            out += c;
            out += '\n';
            continue;
        }
        out += c;
    }
    return tokenize_lines(out);
}

Result<MaterialTable> parse_material_script(std::string_view text) {
    // The tokenizer needs UTF-8; callers decode, but a stray byte must not matter.
    if (!validate_utf8(text)) {
        const std::string repaired = decode_utf8_lossy(text);
        return Parser{}.run(repaired);
    }
    return Parser{}.run(text);
}

namespace {

// A truncated script fails as unclosed; bytes that are no text at all must
// not pass as a script that defines nothing. Text holds no control bytes but
// white space and the old end-of-file mark.
Result<void> check_script_text(std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint8_t b = bytes[i];
        const bool control = b < 0x20 || b == 0x7f;
        const bool text = b == '\t' || b == '\n' || b == '\v' || b == '\f' || b == '\r' || b == 0x1a;
        if (control && !text) return Error(fmt::format("Not a text file: control byte 0x{:02x} at offset {}", b, i));
    }
    return ok();
}

}  // namespace

Result<MaterialTable> load_material_scripts(AssetPack& pack) {
    std::vector<std::string> names;
    for (const auto& [name, entry] : pack.index)
        if (name.size() >= 7 && name.ends_with(".shader")) names.push_back(name);
    MaterialTable table;
    for (const auto& name : names) {
        auto bytes = TRY(read_asset_bytes(pack, name));
        TRY(check_script_text(bytes).context("Material file " + name));
        const std::string text = decode_utf8_lossy(std::span<const std::uint8_t>(bytes));
        auto file = parse_material_script(text);
        if (!file) return std::move(file).error().context("Material file " + name);
        for (auto& [key, material] : *file) table.insert_or_assign(key, std::move(material));
    }
    return table;
}

const Material* find_material(const MaterialTable& table, std::string_view name) {
    auto it = table.find(ascii_lower(name));
    return it == table.end() ? nullptr : &it->second;
}

}  // namespace orr
