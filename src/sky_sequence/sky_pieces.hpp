// The moving sky pieces of a map: named entities that follow closed paths of
// path nodes, read from the script function "Move_Sky_Pieces".
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bsp/bsp_map.hpp"
#include "core/error.hpp"
#include "core/math.hpp"
#include "render/model_motion.hpp"
#include "render/render_world.hpp"

namespace orr {

struct AssetPack;

inline constexpr std::size_t MAX_SKY_PATH_NODES = 256;

struct SkyPathNode {
    Vec3 origin{0.0f};
    float inverse_speed = 1.0f;
    bool operator==(const SkyPathNode&) const = default;
};

struct SkyPiece {
    std::vector<SkyPathNode> path;
    std::optional<float> shrink_time;
    Vec3 origin{0.0f};
    float rotate_x = 0.0f;
    float rotate_y = 0.0f;
    float rotate_z = 0.0f;
    float scale = 1.0f;
    float start_time = 0.0f;
    bool operator==(const SkyPiece&) const = default;
};

using SkyPieces = std::map<std::string, SkyPiece, std::less<>>;

// A map whose level moves sky pieces (its level fills a table of these).
struct SkyPieceRule {
    std::string_view map;
};
bool map_has_sky_pieces(std::span<const SkyPieceRule> rules, std::string_view map_name);

// From the script text already read.
Result<SkyPieces> build_sky_pieces(std::string_view script, std::span<const MapEntity> entities);
// Only maps whose rule says they have sky pieces read anything.
Result<SkyPieces> load_sky_pieces(AssetPack& pack, std::span<const MapEntity> entities, std::string_view map_name,
                                  bool map_has_sky_pieces);

// The renderer's motion of a piece: its path with a node's inverse speed as
// the time to the next, the shrink as the scale pulse, its turns and scale.
ModelMotion sky_piece_motion(const SkyPiece& piece);
SkyPieceTable sky_piece_motions(const SkyPieces& pieces);

}  // namespace orr
