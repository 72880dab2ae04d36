#include "particles/emitter_blocks.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "materials/material.hpp"

namespace orr {

namespace {

using Tokens = std::vector<std::string>;

std::optional<float> parse_float(std::string_view token) {
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    if (token.empty() || token.front() == '+') return std::nullopt;
    // Only decimal literals: no "inf", "nan" or hexadecimal forms.
    for (char c : token)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return std::nullopt;
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (ec != std::errc() || end != token.data() + token.size()) return std::nullopt;
    return value;
}

std::optional<float> number_at(const Tokens& line, std::size_t at) {
    if (at >= line.size()) return std::nullopt;
    return parse_emitter_number(line[at]);
}

// Modifiers "random" and "crandom" before the value; the last one decides.
std::optional<ValueRange> read_range(const Tokens& line, std::size_t& at) {
    std::string_view modifier;
    std::size_t k = at;
    while (k < line.size() && (line[k] == "random" || line[k] == "crandom")) modifier = line[k++];
    const auto v = number_at(line, k);
    if (!v) return std::nullopt;
    at = k + 1;
    if (modifier == "random") return ValueRange{0.0f, *v};
    if (modifier == "crandom") return ValueRange{-std::fabs(*v), std::fabs(*v)};
    return ValueRange{*v, *v};
}

std::optional<RangeVec3> read_ranges(const Tokens& line) {
    std::size_t at = 1;
    const auto x = read_range(line, at);
    if (!x) return std::nullopt;
    const auto y = read_range(line, at);
    if (!y) return std::nullopt;
    const auto z = read_range(line, at);
    if (!z) return std::nullopt;
    return RangeVec3{*x, *y, *z};
}

std::optional<Vec3> read_three(const Tokens& line) {
    if (line.size() < 4) return std::nullopt;
    const auto x = number_at(line, 1), y = number_at(line, 2), z = number_at(line, 3);
    if (!x || !y || !z) return std::nullopt;
    return Vec3(*x, *y, *z);
}

std::string strip_sprite_endings(std::string name) {
    while (name.size() >= 4 && name.ends_with(".spr")) name.resize(name.size() - 4);
    return name;
}

void apply_keyword(EmitterDeclaration& d, const Tokens& line) {
    const std::string_view key = line[0];
    if (key == "model") {
        d.model = line.size() > 1 ? strip_sprite_endings(line[1]) : std::string();
    } else if (key == "scale") {
        const float v = number_at(line, 1).value_or(0.3f);
        d.size_min = v;
        d.size_max = v;
    } else if (key == "scalemin") {
        if (auto v = number_at(line, 1)) d.size_min = *v;
    } else if (key == "scalemax") {
        if (auto v = number_at(line, 1)) d.size_max = *v;
    } else if (key == "life") {
        std::size_t at = 1;
        const ValueRange life = read_range(line, at).value_or(ValueRange{0.0f, 0.0f});
        d.life_min = life.min;
        d.life_max = life.max;
        if (at < line.size() && line[at] == "random") d.life_max += number_at(line, at + 1).value_or(0.0f);
    } else if (key == "offset") {
        if (auto r = read_ranges(line)) d.offset = *r;
    } else if (key == "offsetalongaxis") {
        if (auto r = read_ranges(line)) d.offset_along_axis = *r;
    } else if (key == "randvel") {
        if (auto r = read_ranges(line)) d.random_velocity = *r;
    } else if (key == "accel") {
        if (auto r = read_ranges(line)) d.acceleration = *r;
    } else if (key == "minvel") {
        if (auto v = read_three(line)) d.constant_velocity = *v;
    } else if (key == "constrain") {
        if (auto v = read_three(line)) d.constrain = *v;
    } else if (key == "spawnrate") {
        d.spawn_rate = number_at(line, 1).value_or(0.0f);
    } else if (key == "scalerate") {
        d.size_rate = number_at(line, 1).value_or(0.0f);
    } else if (key == "velocity") {
        d.speed = number_at(line, 1).value_or(0.0f);
    } else if (key == "fadein") {
        d.fade_in = std::max(number_at(line, 1).value_or(0.0f), 0.0f);
    } else if (key == "alpha") {
        const auto v = number_at(line, 1);
        d.alpha = v ? std::clamp(*v, 0.0f, 1.0f) : 1.0f;
    } else if (key == "color") {
        if (line.size() < 4) return;
        d.colour = Vec3(number_at(line, 1).value_or(1.0f), number_at(line, 2).value_or(1.0f),
                        number_at(line, 3).value_or(1.0f));
    } else if (key == "dlight") {
        if (line.size() < 5) return;
        const auto r = number_at(line, 1), g = number_at(line, 2), b = number_at(line, 3), radius = number_at(line, 4);
        if (!r || !g || !b || !radius || !(*radius > 0.0f) || !(*radius <= 8192.0f)) return;
        d.light_colour = Vec3(std::clamp(*r, 0.0f, 2.0f), std::clamp(*g, 0.0f, 2.0f), std::clamp(*b, 0.0f, 2.0f));
        d.light_radius = *radius;
        d.light_only_entities = std::find(line.begin(), line.end(), "onlylightents") != line.end() ? 1 : 0;
        d.light_small = *radius <= 1.0f;
    } else if (key == "lightstyle") {
        d.light_style = line.size() > 1 ? line[1] : std::string();
    } else if (key == "fade") {
        d.fade_out = true;
    } else if (key == "randomroll") {
        d.random_roll = true;
    } else if (key == "sphere") {
        d.sphere = true;
    } else if (key == "startoff") {
        d.start_off = true;
    } else if (key == "no_deadtime") {
        d.no_deadtime = true;
    }
}

bool is_valid_declaration(const EmitterDeclaration& d) {
    if (d.has_light() && d.model.empty()) return true;
    return d.spawn_rate > 0.0f && d.spawn_rate <= 1024.0f && d.life_min >= 0.0f && d.life_max > 0.0f &&
           d.life_max <= 30.0f && d.size_min > 0.0f && d.size_max <= 10.0f && !d.model.empty();
}

// A plain unsigned decimal (optional "+"); a value past the limit is the limit.
std::uint32_t burst_count_of(std::string_view token) {
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    if (token.empty()) return 1;
    std::uint64_t value = 0;
    for (char c : token) {
        if (c < '0' || c > '9') return 1;
        value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(c - '0'), MAX_BURST_COUNT);
    }
    return static_cast<std::uint32_t>(value);
}

std::string join_tokens(const Tokens& line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (i) out += ' ';
        out += line[i];
    }
    return out;
}

bool ends_with_clip_file(std::string_view name) { return name.ends_with(".ska") || name.ends_with(".tan"); }

}  // namespace

std::optional<float> parse_emitter_number(std::string_view token) {
    const auto v = parse_float(token);
    if (!v || !std::isfinite(*v) || !(std::fabs(*v) < 100000.0f)) return std::nullopt;
    return v;
}

std::vector<EmitterDeclaration> parse_emitter_blocks(std::string_view text) {
    std::vector<EmitterDeclaration> kept;
    std::optional<EmitterDeclaration> open;
    for (const Tokens& line : split_material_lines(text)) {
        const std::string_view head = line[0];
        if (head == "tagemitter") {
            open = EmitterDeclaration{};
            if (line.size() > 1) open->tag = line[1];
            if (line.size() > 2) open->name = line[2];
            continue;
        }
        if (head == "originemitter") {
            open = EmitterDeclaration{};
            if (line.size() > 1) open->name = line[1];
            continue;
        }
        if (!open) continue;
        if (head == ")") {
            if (is_valid_declaration(*open) && kept.size() < MAX_EMITTER_DECLARATIONS) kept.push_back(std::move(*open));
            open.reset();
            continue;
        }
        apply_keyword(*open, line);
    }
    return kept;
}

std::vector<EmitterDeclaration> parse_spawn_events(std::string_view text, const std::optional<std::string>& animation,
                                                   float frame_time) {
    std::vector<EmitterDeclaration> out;
    int depth = 0;
    bool in_animations = false, in_client = false, collecting = false;
    std::string entry_name, block;
    std::uint32_t burst_count = 1;
    float burst_time = 0.0f;
    for (const Tokens& line : split_material_lines(text)) {
        const std::string_view first = line[0];
        const bool one = line.size() == 1;
        if (one && first == "{") {
            ++depth;
        } else if (one && first == "}") {
            --depth;
            if (depth < 3) in_client = false;
            if (depth == 0) in_animations = false;
        } else if (first == "animations" && depth == 0) {
            in_animations = true;
        } else if (depth == 2 && in_animations && (first == "client" || first == "server")) {
            in_client = first == "client";
        } else if (depth == 1 && in_animations) {
            if (line.size() > 1 && ends_with_clip_file(line[1])) entry_name = line[0];
        }
        if (animation && !(in_animations && in_client && entry_name == *animation)) continue;

        if (line.size() > 1 && (line[1] == "tagspawn" || line[1] == "originspawn")) {
            float time = 0.0f;
            if (first != "entry" && first != "enter") time = parse_float(first).value_or(0.0f) * frame_time;
            burst_time = time;
            const std::size_t n = out.size();
            if (line[1] == "tagspawn")
                block = fmt::format("tagemitter {} burst{}\n(\nspawnrate 1\n", line.size() > 2 ? line[2] : "", n);
            else
                block = fmt::format("originemitter burst{}\n(\nspawnrate 1\n", n);
            burst_count = 1;
            collecting = true;
            continue;
        }
        if (!collecting) continue;
        if (first == "count") {
            burst_count = line.size() > 1 ? burst_count_of(line[1]) : 1;
            block += join_tokens(line) + "\n";
            continue;
        }
        if (first == "(") continue;
        block += join_tokens(line) + "\n";
        if (first == ")") {
            for (EmitterDeclaration& d : parse_emitter_blocks(block)) {
                d.emission = 1;
                d.burst_time = burst_time;
                d.burst_count = burst_count;
                out.push_back(std::move(d));
            }
            collecting = false;
        }
    }
    return out;
}

}  // namespace orr
