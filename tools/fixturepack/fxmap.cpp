#include "fxmap.hpp"

#include <charconv>
#include <cmath>
#include <map>
#include <optional>

#include "core/float.hpp"
#include "geometry.hpp"
#include "map_builder.hpp"

namespace orr::fixturepack {

namespace {

constexpr int MAX_INCLUDE_DEPTH = 16;
// Each is 48 KiB; a fixture never needs many.
constexpr int MAX_LIGHTMAPS = 64;

struct Token {
    std::string text;
    bool quoted = false;  // some part of it was quoted
};

struct Line {
    std::string origin;  // "file:line"
    std::vector<Token> tokens;
};

Result<std::vector<Line>> split_lines(std::string_view text, std::string_view file) {
    std::vector<Line> lines;
    Line cur;
    Token tok;
    bool in_tok = false, in_quote = false, continued = false;
    int line_no = 1, start_line = 1;
    auto end_token = [&] {
        if (in_tok) cur.tokens.push_back(std::move(tok));
        tok = {};
        in_tok = false;
    };
    auto end_line = [&] {
        end_token();
        if (!cur.tokens.empty()) {
            cur.origin = std::string(file) + ":" + std::to_string(start_line);
            lines.push_back(std::move(cur));
        }
        cur = {};
    };
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : '\n';
        if (in_quote) {
            if (c == '"') {
                in_quote = false;
            } else if (c == '\n') {
                return make_error(std::string(file) + ":" + std::to_string(line_no) + ": Unterminated quote");
            } else {
                tok.text += c;
            }
            continue;
        }
        if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
            --i;
            continue;
        }
        if (c == '\\' && (i + 1 >= text.size() || text[i + 1] == '\n' || text[i + 1] == '\r')) {
            end_token();
            continued = true;
            continue;
        }
        if (c == '\n') {
            ++line_no;
            if (continued) {
                continued = false;
                continue;
            }
            end_line();
            start_line = line_no;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r') {
            end_token();
            continue;
        }
        continued = false;
        if (c == '"') {
            in_quote = true;
            in_tok = true;
            tok.quoted = true;
            continue;
        }
        in_tok = true;
        tok.text += c;
    }
    return lines;
}

Result<double> parse_number(std::string_view s) {
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
        return make_error("Not a finite number: " + std::string(s));
    return v;
}

Result<int> parse_int(std::string_view s) {
    int v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return make_error("Not an integer: " + std::string(s));
    return v;
}

std::vector<std::string_view> split_commas(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        std::size_t c = s.find(',', start);
        out.push_back(s.substr(start, c == std::string_view::npos ? std::string_view::npos : c - start));
        if (c == std::string_view::npos) break;
        start = c + 1;
    }
    return out;
}

Result<D3> parse_point(std::string_view s) {
    auto parts = split_commas(s);
    if (parts.size() != 3) return make_error("Expected X,Y,Z: " + std::string(s));
    D3 p;
    for (std::size_t i = 0; i < 3; ++i) p[i] = TRY(parse_number(parts[i]));
    return p;
}

// Three numbers as entity text: each rounded to f32 and written shortest.
std::optional<std::string> vector_value(std::string_view s) {
    auto parts = split_commas(s);
    if (parts.size() != 3) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < 3; ++i) {
        auto v = parse_number(parts[i]);
        if (!v) return std::nullopt;
        const float f = static_cast<float>(*v);
        if (!std::isfinite(f)) return std::nullopt;
        if (i) out += ' ';
        out += shortest_text(f == 0.0f ? 0.0f : f);
    }
    return out;
}

Result<std::uint32_t> parse_flags(std::string_view s, const std::map<std::string, std::uint32_t, std::less<>>& words) {
    std::uint32_t flags = 0;
    for (auto part : split_commas(s)) {
        auto it = words.find(part);
        if (it != words.end()) {
            flags |= it->second;
            continue;
        }
        std::uint32_t v = 0;
        auto r = std::from_chars(part.data(), part.data() + part.size(), v);
        if (r.ec != std::errc() || r.ptr != part.data() + part.size() || part.empty())
            return make_error("Unknown flag: " + std::string(part));
        flags |= v;
    }
    return flags;
}

const std::map<std::string, std::uint32_t, std::less<>> CONTENT_WORDS = {
    {"none", 0}, {"solid", CONTENTS_SOLID}, {"lava", CONTENTS_LAVA}, {"slime", CONTENTS_SLIME}, {"water", CONTENTS_WATER}};
const std::map<std::string, std::uint32_t, std::less<>> SURFACE_WORDS = {
    {"none", 0}, {"sky", SURF_SKY}, {"nodraw", SURF_NODRAW}};

struct PendingEntity {
    std::string origin;
    EntityDef def;
    std::vector<std::pair<std::size_t, std::string>> model_refs;  // key index, model name
};

class Compiler {
public:
    explicit Compiler(const IncludeReader& include) : include_(include) {}

    Result<void> run(std::string_view text, std::string_view file, int depth) {
        if (depth > MAX_INCLUDE_DEPTH) return make_error("Includes nested too deeply");
        const auto lines = TRY(split_lines(text, file));
        for (const Line& line : lines) TRY(statement(line, depth).context(line.origin));
        return ok();
    }

    Result<CompiledMap> finish() {
        if (!have_map_) return make_error("Missing map statement");
        CompiledMap out;
        out.name = name_;
        for (auto& pe : entities_) {
            for (const auto& [key_index, model] : pe.model_refs) {
                auto it = models_.find(model);
                if (it == models_.end()) return make_error(pe.origin + ": Unknown model " + model);
                pe.def.keys[key_index].second = "*" + std::to_string(it->second);
            }
            out.entities.push_back(pe.def);
        }
        builder_.set_entities(TRY(entity_text(out.entities)));
        out.file = TRY(builder_.build());
        return out;
    }

private:
    using Args = std::map<std::string, std::string, std::less<>>;

    // Splits key=value tokens from plain ones; keys must be in `allowed`.
    Result<std::pair<std::vector<std::string>, Args>> options(const std::vector<Token>& toks, std::size_t from,
                                                              std::initializer_list<std::string_view> allowed) {
        std::vector<std::string> plain;
        Args args;
        for (std::size_t i = from; i < toks.size(); ++i) {
            const std::string& t = toks[i].text;
            const auto eq = t.find('=');
            if (eq == std::string::npos) {
                plain.push_back(t);
                continue;
            }
            std::string key = t.substr(0, eq);
            bool ok_key = false;
            for (auto a : allowed) ok_key |= (a == key);
            if (!ok_key) return make_error("Unknown option " + key);
            if (!args.emplace(key, t.substr(eq + 1)).second) return make_error("Option given twice: " + key);
        }
        return std::pair{plain, args};
    }

    static Result<std::string> need(const Args& a, std::string_view key) {
        auto it = a.find(key);
        if (it == a.end()) return make_error("Missing " + std::string(key) + "=");
        return it->second;
    }

    Result<int> shader(std::string_view alias) {
        auto it = shaders_.find(alias);
        if (it == shaders_.end()) return make_error("Unknown shader " + std::string(alias));
        return it->second;
    }

    Result<int> target_model(const Args& a) {
        auto it = a.find("in");
        if (it == a.end()) return 0;
        auto m = models_.find(it->second);
        if (m == models_.end()) return make_error("Unknown model " + it->second);
        return m->second;
    }

    Result<void> add_all(int model, const std::vector<ConvexBrush>& brushes) {
        for (const auto& b : brushes) TRY(builder_.add_brush(model, b));
        return ok();
    }

    Result<void> statement(const Line& line, int depth) {
        const auto& t = line.tokens;
        const std::string& kw = t[0].text;
        if (!have_map_ && kw != "map" && kw != "include") return make_error("The first statement must be map");
        if (kw == "map") {
            if (have_map_) return make_error("map given twice");
            if (t.size() < 2) return make_error("map needs a name");
            name_ = t[1].text;
            TRY(check_relative_name(name_).context("Map name"));
            have_map_ = true;
            PendingEntity world;
            world.origin = line.origin;
            world.def.keys.push_back({"classname", "worldspawn"});
            TRY(entity_keys(world, t, 2));
            entities_.push_back(std::move(world));
            return ok();
        }
        if (kw == "include") {
            if (t.size() != 2) return make_error("include needs one file");
            TRY(check_relative_name(t[1].text).context("Include"));
            const std::string text = TRY(include_(t[1].text));
            return run(text, t[1].text, depth + 1);
        }
        if (kw == "shader") {
            if (t.size() < 3) return make_error("shader needs an alias and a name");
            auto [plain, a] = TRY(options(t, 3, {"contents", "surface"}));
            if (!plain.empty()) return make_error("Unexpected " + plain[0]);
            BspShader s{t[2].text, 0, CONTENTS_SOLID};
            if (a.count("contents")) s.content_flags = TRY(parse_flags(a["contents"], CONTENT_WORDS));
            if (a.count("surface")) s.surface_flags = TRY(parse_flags(a["surface"], SURFACE_WORDS));
            if (shaders_.count(t[1].text)) return make_error("Shader alias given twice: " + t[1].text);
            shaders_.emplace(t[1].text, TRY(builder_.add_shader(s)));
            return ok();
        }
        if (kw == "box" || kw == "wedge" || kw == "ramp" || kw == "stairs" || kw == "room") {
            if (t.size() < 2) return make_error(kw + " needs a shader");
            const int sh = TRY(shader(t[1].text));
            auto [plain, a] = TRY(options(t, 2, {"mins", "maxs", "in", "rise", "steps", "thick"}));
            if (!plain.empty()) return make_error("Unexpected " + plain[0]);
            const D3 mins = TRY(parse_point(TRY(need(a, "mins"))));
            const D3 maxs = TRY(parse_point(TRY(need(a, "maxs"))));
            const int model = TRY(target_model(a));
            if (kw == "box") return builder_.add_brush(model, TRY(make_box(mins, maxs, sh)));
            if (kw == "wedge" || kw == "ramp") {
                const Rise r = TRY(parse_rise(TRY(need(a, "rise"))));
                return builder_.add_brush(model, TRY(kw == "wedge" ? make_wedge(mins, maxs, r, sh)
                                                                   : make_ramp(mins, maxs, r, sh)));
            }
            if (kw == "stairs") {
                const Rise r = TRY(parse_rise(TRY(need(a, "rise"))));
                const int steps = TRY(parse_int(TRY(need(a, "steps"))));
                return add_all(model, TRY(make_stairs(mins, maxs, steps, r, sh)));
            }
            const double thick = TRY(parse_number(TRY(need(a, "thick"))));
            return add_all(model, TRY(make_room(mins, maxs, thick, sh)));
        }
        if (kw == "corridor") {
            if (t.size() < 2) return make_error("corridor needs a shader");
            CorridorSpec c;
            c.shader = TRY(shader(t[1].text));
            auto [plain, a] = TRY(options(t, 2, {"width", "thick", "wall", "maxslope"}));
            c.width = TRY(parse_number(TRY(need(a, "width"))));
            c.thickness = TRY(parse_number(TRY(need(a, "thick"))));
            c.wall_height = TRY(parse_number(TRY(need(a, "wall"))));
            c.max_slope = TRY(parse_number(TRY(need(a, "maxslope"))));
            for (const auto& p : plain) c.points.push_back(TRY(parse_point(p)));
            return add_all(0, TRY(make_corridor(c)));
        }
        if (kw == "liquid") {
            if (t.size() < 2) return make_error("liquid needs a kind");
            const std::string& kind = t[1].text;
            std::uint32_t contents = 0;
            if (kind == "water") contents = CONTENTS_WATER;
            else if (kind == "slime") contents = CONTENTS_SLIME;
            else if (kind == "lava") contents = CONTENTS_LAVA;
            else return make_error("Liquid kind must be water, slime or lava: " + kind);
            auto [plain, a] = TRY(options(t, 2, {"mins", "maxs", "in", "shader", "faces"}));
            if (!plain.empty()) return make_error("Unexpected " + plain[0]);
            const auto named = a.find("shader");
            const int sh = TRY(builder_.add_shader(
                {named != a.end() ? named->second : "textures/fx/" + kind, 0, contents}));
            ConvexBrush box =
                TRY(make_box(TRY(parse_point(TRY(need(a, "mins")))), TRY(parse_point(TRY(need(a, "maxs")))), sh));
            // "faces=top": only the surface is drawn, the other sides stay hidden.
            if (const auto faces = a.find("faces"); faces != a.end()) {
                if (faces->second != "top") return make_error("Liquid faces must be top: " + faces->second);
                const int hidden = TRY(builder_.add_shader({"textures/common/nodraw", SURF_NODRAW, 0}));
                for (BrushPlane& side : box.sides)
                    if (!(side.normal[2] > 0.5)) side.shader = hidden;
            }
            return builder_.add_brush(TRY(target_model(a)), box);
        }
        if (kw == "model") {
            if (t.size() < 2) return make_error("model needs a name");
            if (models_.count(t[1].text)) return make_error("Model given twice: " + t[1].text);
            const int m = builder_.add_inline_model();
            models_.emplace(t[1].text, m);
            if (t.size() == 2) return ok();
            const int sh = TRY(shader(t[2].text));
            auto [plain, a] = TRY(options(t, 3, {"mins", "maxs"}));
            if (!plain.empty()) return make_error("Unexpected " + plain[0]);
            return builder_.add_brush(m, TRY(make_box(TRY(parse_point(TRY(need(a, "mins")))), TRY(parse_point(TRY(need(a, "maxs")))), sh)));
        }
        if (kw == "ent") {
            std::size_t i = 1;
            if (i < t.size() && !t[i].quoted && t[i].text.starts_with("@")) {
                const int n = TRY(parse_int(std::string_view(t[i].text).substr(1)));
                if (n < 0 || static_cast<std::size_t>(n) != entities_.size())
                    return make_error("Entity " + t[i].text + " would be number " + std::to_string(entities_.size()));
                ++i;
            }
            if (i >= t.size() || t[i].text.find('=') != std::string::npos) return make_error("ent needs a class");
            PendingEntity e;
            e.origin = line.origin;
            e.def.keys.push_back({"classname", t[i].text});
            TRY(entity_keys(e, t, i + 1));
            TRY(check_entity(e.def));
            entities_.push_back(std::move(e));
            return ok();
        }
        if (kw == "lightmaps") {
            if (t.size() != 2) return make_error("lightmaps needs a count");
            const int n = TRY(parse_int(t[1].text));
            if (n < 0 || n > MAX_LIGHTMAPS) return make_error("lightmaps must be 0 to " + std::to_string(MAX_LIGHTMAPS));
            builder_.set_lightmap_count(static_cast<std::size_t>(n));
            return ok();
        }
        if (kw == "pad") {
            if (t.size() != 4 || t[2].text != "to") return make_error("Expected pad CLASS to N");
            const int n = TRY(parse_int(t[3].text));
            if (n < 0 || static_cast<std::size_t>(n) < entities_.size())
                return make_error("Cannot pad back to " + t[3].text + ": already " + std::to_string(entities_.size()) + " entities");
            while (entities_.size() < static_cast<std::size_t>(n)) {
                PendingEntity e;
                e.origin = line.origin;
                e.def.keys.push_back({"classname", t[1].text});
                entities_.push_back(std::move(e));
            }
            return ok();
        }
        return make_error("Unknown statement " + kw);
    }

    Result<void> entity_keys(PendingEntity& e, const std::vector<Token>& t, std::size_t from) {
        for (std::size_t i = from; i < t.size(); ++i) {
            const std::string& s = t[i].text;
            const auto eq = s.find('=');
            if (eq == std::string::npos || eq == 0) return make_error("Expected key=value: " + s);
            std::string key = s.substr(0, eq);
            std::string value = s.substr(eq + 1);
            if (!t[i].quoted) {
                if (value.size() > 1 && value[0] == '*' && !(value[1] >= '0' && value[1] <= '9')) {
                    e.model_refs.emplace_back(e.def.keys.size(), value.substr(1));
                } else if (auto v = vector_value(value)) {
                    value = *v;
                }
            }
            e.def.keys.emplace_back(std::move(key), std::move(value));
        }
        return ok();
    }

    const IncludeReader& include_;
    MapBuilder builder_;
    bool have_map_ = false;
    std::string name_;
    std::map<std::string, int, std::less<>> shaders_;
    std::map<std::string, int, std::less<>> models_;
    std::vector<PendingEntity> entities_;
};

}  // namespace

Result<CompiledMap> compile_fxmap_text(std::string_view text, std::string_view origin, const IncludeReader& include) {
    Compiler c(include);
    TRY(c.run(text, origin, 0));
    return c.finish().context(std::string(origin));
}

Result<CompiledMap> compile_fxmap_file(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path();
    IncludeReader reader = [&](std::string_view name) -> Result<std::string> {
        TRY(check_relative_name(name).context("Include"));
        return read_text_file(folder / std::filesystem::path(std::string(name)));
    };
    const std::string text = TRY(read_text_file(path));
    return compile_fxmap_text(text, path.filename().string(), reader);
}

}  // namespace orr::fixturepack
