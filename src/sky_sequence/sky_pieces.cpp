#include "sky_sequence/sky_pieces.hpp"

#include <algorithm>
#include <cmath>

#include "bsp/entity_text.hpp"
#include "bsp/entity_values.hpp"
#include "core/text.hpp"
#include "sky_sequence/script_text.hpp"

namespace orr {

namespace {

const MapEntity* entity_named(std::span<const MapEntity> entities, std::string_view name) {
    for (const MapEntity& e : entities)
        if (entity_value(e, "targetname") == name) return &e;
    return nullptr;
}

// The first number of the text, tokens cut as the script numbers are.
std::optional<float> first_number(std::string_view text) {
    std::string token;
    auto number = [&]() -> std::optional<float> {
        if (token.empty()) return std::nullopt;
        auto v = parse_entity_float(token);
        token.clear();
        return v;
    };
    for (Utf8Iterator it(text); it != std::default_sentinel; ++it) {
        const char32_t c = *it;
        if (is_unicode_white_space(c) || c == U'(' || c == U')' || c == U',' || c == U'\'' || c == U'"' || c == U';') {
            if (auto v = number()) return v;
        } else {
            token.append(text.substr(it.position(), it.length()));
        }
    }
    return number();
}

float entity_number_or_one(const MapEntity& entity, std::string_view key) {
    const auto text = entity_value(entity, key);
    if (!text) return 1.0f;
    return parse_entity_float(*text).value_or(1.0f);
}

Result<void> follow_path(SkyPiece& piece, std::string_view piece_name, std::string_view argument,
                         std::string_view script, std::span<const MapEntity> entities, float waited) {
    argument = trim_ascii_space(argument);
    if (!argument.starts_with('$')) return make_error("Invalid sky path");
    argument.remove_prefix(1);
    const std::string start(argument.substr(0, argument.find_first_of(" ,")));
    piece.start_time = waited;
    const std::string shrink_call = "Shrink_Object( \"" + std::string(piece_name) + "\"";
    std::string name = start;
    for (std::size_t visited = 0; visited < MAX_SKY_PATH_NODES; ++visited) {
        const MapEntity* node = entity_named(entities, name);
        if (!node) return make_error("Missing sky path node");
        const auto origin_text = entity_value(*node, "origin");
        const auto origin = origin_text ? parse_entity_vector(*origin_text) : std::nullopt;
        if (!origin) return make_error("Invalid sky path position");
        const float speed = entity_number_or_one(*node, "speed");
        if (!std::isfinite(speed) || !(speed > 0.0f) || speed > 100.0f) return make_error("Invalid sky path speed");
        if (const auto thread = entity_value(*node, "thread")) {
            if (script_function_body(script, *thread).find(shrink_call) != std::string::npos) {
                if (piece.shrink_time) return make_error("Multiple sky shrink callbacks");
                float sum = 0.0f;
                for (const SkyPathNode& n : piece.path) sum += n.inverse_speed;
                piece.shrink_time = sum;
            }
        }
        piece.path.push_back(SkyPathNode{*origin, 1.0f / speed});
        const auto target = entity_value(*node, "target");
        if (!target) return make_error("Open sky path");
        if (*target == start) {
            if (piece.path.size() < 2) return make_error("Unbounded sky path");
            return {};
        }
        name = std::string(*target);
    }
    return make_error("Unbounded sky path");
}

}  // namespace

Result<SkyPieces> build_sky_pieces(std::string_view script, std::span<const MapEntity> entities) {
    SkyPieces pieces;
    const std::string body = script_function_body(script, "Move_Sky_Pieces");
    float waited = 0.0f;
    std::size_t at = 0;
    while (at < body.size()) {
        std::size_t end = body.find('\n', at);
        if (end == std::string::npos) end = body.size();
        const std::string_view line = trim_ascii_space(std::string_view(body).substr(at, end - at));
        at = end + 1;
        if (line.empty()) continue;
        if (line.starts_with("wait(")) {
            waited += first_number(line.substr(5)).value_or(0.0f);
            continue;
        }
        const std::size_t dot = line.find('.');
        if (!line.starts_with('$') || dot == std::string_view::npos) continue;
        const std::string_view name = line.substr(1, dot - 1);
        const std::string_view command = line.substr(dot + 1);
        const MapEntity* entity = entity_named(entities, name);
        if (!entity) return make_error("Missing moving sky target " + std::string(name));
        auto found = pieces.find(name);
        if (found == pieces.end()) {
            SkyPiece fresh;
            if (const auto origin = entity_value(*entity, "origin"))
                fresh.origin = parse_entity_vector(*origin).value_or(Vec3(0.0f));
            found = pieces.emplace(std::string(name), std::move(fresh)).first;
        }
        SkyPiece& piece = found->second;
        static constexpr std::string_view ROTATIONS[] = {"rotateX(", "rotateY(", "rotateZ("};
        bool handled = false;
        for (std::size_t axis = 0; axis < 3 && !handled; ++axis) {
            if (!command.starts_with(ROTATIONS[axis])) continue;
            const auto value = first_number(command.substr(ROTATIONS[axis].size()));
            if (!value) return make_error("Invalid sky rotation");
            (axis == 0 ? piece.rotate_x : axis == 1 ? piece.rotate_y : piece.rotate_z) = *value;
            handled = true;
        }
        if (handled) continue;
        if (command.starts_with("scale(")) {
            const auto value = first_number(command.substr(6));
            if (!value) return make_error("Invalid sky scale");
            piece.scale = *value / entity_number_or_one(*entity, "scale");
        } else if (command.starts_with("followpath(")) {
            TRY(follow_path(piece, name, command.substr(11), script, entities, waited));
        }
    }
    return pieces;
}

bool map_has_sky_pieces(std::span<const SkyPieceRule> rules, std::string_view map_name) {
    return std::any_of(rules.begin(), rules.end(), [&](const SkyPieceRule& r) { return r.map == map_name; });
}

ModelMotion sky_piece_motion(const SkyPiece& piece) {
    ModelMotion motion;
    for (const SkyPathNode& node : piece.path) motion.path.push_back(MotionPoint{node.origin, node.inverse_speed});
    motion.mode = piece.shrink_time ? 1 : 0;
    motion.pulse_delay = piece.shrink_time.value_or(0.0f);
    motion.rest_position = piece.origin;
    motion.angular_speeds = Vec3(piece.rotate_x, piece.rotate_y, piece.rotate_z);
    motion.base_scale = piece.scale;
    motion.start_time = piece.start_time;
    return motion;
}

SkyPieceTable sky_piece_motions(const SkyPieces& pieces) {
    SkyPieceTable table;
    for (const auto& [name, piece] : pieces) table.emplace(name, sky_piece_motion(piece));
    return table;
}

Result<SkyPieces> load_sky_pieces(AssetPack& pack, std::span<const MapEntity> entities, std::string_view map_name,
                                  bool map_has_sky_pieces) {
    if (!map_has_sky_pieces) return SkyPieces{};
    const std::string script = TRY(read_map_script(pack, map_name));
    return build_sky_pieces(script, entities);
}

}  // namespace orr
