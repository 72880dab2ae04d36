#include <cmath>

#include "assets/asset_pack.hpp"
#include "assets/tokenizer.hpp"
#include "bsp/entity_values.hpp"
#include "core/text.hpp"
#include "skeletal/skeletal.hpp"

namespace orr {

namespace {

constexpr float MIN_SCALE = 0.01f;
constexpr float MAX_SCALE = 10.0f;

std::optional<std::size_t> find_keyword(const std::vector<std::string>& tokens, std::string_view keyword) {
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (ascii_iequals(tokens[i], keyword)) return i;
    return std::nullopt;
}

bool ends_with_animation_file(std::string_view token) {
    return token.size() >= 4 && (token.ends_with(".tan") || token.ends_with(".ska"));
}

}  // namespace

Result<SkeletalDefinition> parse_skeletal_definition(std::string_view text) {
    TRY(validate_utf8(text));
    const auto tokens = TRY(tokenize(text));
    SkeletalDefinition def;
    auto setup = find_keyword(tokens, "setup");
    if (!setup) return make_error("Missing Zurod setup");
    std::size_t i = *setup + 1;
    if (i >= tokens.size() || tokens[i] != "{") return make_error("Invalid Zurod setup");
    ++i;
    auto needs = [&](std::size_t count) -> Result<void> {
        if (i + count >= tokens.size()) return make_error("Truncated Zurod setup");
        return {};
    };
    while (i < tokens.size() && tokens[i] != "}") {
        const std::string key = ascii_lower(tokens[i]);
        if (key == "path") {
            TRY(needs(1));
            std::string path = tokens[i + 1];
            for (char& c : path)
                if (c == '\\') c = '/';
            while (!path.empty() && path.back() == '/') path.pop_back();
            def.path = std::move(path);
            i += 2;
        } else if (key == "scale") {
            TRY(needs(1));
            auto value = parse_entity_float(tokens[i + 1]);
            if (!value) return make_error("Invalid number: " + tokens[i + 1]);
            def.scale = *value;
            i += 2;
        } else if (key == "skelmodel") {
            TRY(needs(1));
            def.skelmodel = tokens[i + 1];
            i += 2;
        } else if (key == "surface") {
            TRY(needs(2));
            if (ascii_iequals(tokens[i + 2], "shader")) {
                TRY(needs(3));
                def.surface_shaders.try_emplace(ascii_lower(tokens[i + 1]), tokens[i + 3]);
                i += 4;
            } else {
                i += 1;
            }
        } else {
            i += 1;
        }
    }
    if (def.path.empty() || !std::isfinite(def.scale) || !(def.scale >= MIN_SCALE && def.scale <= MAX_SCALE))
        return make_error("Incomplete Zurod definition");

    auto animations = find_keyword(tokens, "animations");
    if (!animations) return def;
    int depth = 0;
    for (std::size_t k = *animations + 1; k < tokens.size(); ++k) {
        const std::string& t = tokens[k];
        if (t == "{") {
            ++depth;
        } else if (t == "}") {
            if (depth == 1) break;
            --depth;
        } else if (depth == 1 && k + 1 < tokens.size() && ends_with_animation_file(tokens[k + 1])) {
            def.animations.try_emplace(ascii_lower(t), tokens[k + 1]);
        }
    }
    return def;
}

Result<SkeletalDefinition> load_skeletal_definition(AssetPack& pack, std::string_view name) {
    auto bytes = TRY(read_asset_bytes(pack, name));
    auto text = TRY(decode_utf8(std::span<const std::uint8_t>(bytes)));
    return parse_skeletal_definition(text);
}

}  // namespace orr
