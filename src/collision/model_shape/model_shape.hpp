// The collision form of one model of the map: an inline brush model fixed at
// a pose, or a moving model kept in model space and posed on demand.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "bsp/bsp_map.hpp"
#include "bsp/entity_text.hpp"
#include "bsp/tessellation.hpp"
#include "collision/model_shape/collision_piece.hpp"
#include "core/error.hpp"

namespace orr {

// Contents that count as solid for model shapes (solid and player clip).
inline constexpr std::uint32_t MODEL_SOLID_CONTENTS = 0x10001;
// Surface flag of a patch that never collides.
inline constexpr std::uint32_t NONCOLLIDING_PATCH_FLAG = 0x4000;

// Map data that contradicts itself (an index outside its table).
inline constexpr char COLLISION_DATA_OUT_OF_RANGE[] = "Collision data lies outside the map's tables";

// The standing actor box: half extents, and its centre's height above the feet.
inline constexpr float ACTOR_CENTRE_HEIGHT = 28.0f;
inline constexpr Vec3 ACTOR_HALF_EXTENTS(15.0f, 15.0f, 28.0f);

using ModelTriangle = std::array<Vec3, 3>;

struct MovingBrush {
    std::vector<Plane> planes;
    std::vector<Vec3> corners;
    std::vector<Vec3> edges;  // unit directions
};

struct MovingModelShape {
    std::vector<MovingBrush> brushes;
    std::vector<ModelTriangle> triangles;
    std::optional<Bounds> bounds;
};

// A moving model at one pose. Its world-space pieces are computed once, at the
// first query that needs them; concurrent first uses compute them once.
class PosedModel {
public:
    PosedModel(std::shared_ptr<const MovingModelShape> base, Quat rotation, Vec3 translation)
        : base_(std::move(base)), rotation_(rotation), translation_(translation) {}

    const MovingModelShape& base() const { return *base_; }
    const Quat& rotation() const { return rotation_; }
    Vec3 translation() const { return translation_; }
    const std::vector<CollisionPiece>& pieces() const;
    bool pieces_computed() const { return computed_.load(std::memory_order_acquire); }

private:
    std::shared_ptr<const MovingModelShape> base_;
    Quat rotation_;
    Vec3 translation_;
    mutable std::once_flag once_;
    mutable std::atomic<bool> computed_{false};
    mutable std::vector<CollisionPiece> pieces_;
};

using SharedPieces = std::shared_ptr<const std::vector<CollisionPiece>>;

// Handing a shape around shares its pieces; nothing is copied.
struct ModelShape {
    SharedPieces pieces;
    std::shared_ptr<const PosedModel> posed;
    std::optional<Bounds> bounds;  // without bounds the shape blocks nothing

    // The posed pieces when posed (computed now if needed), else its own.
    std::span<const CollisionPiece> active_pieces() const;
};

ModelShape compute_piece_bounds(std::vector<CollisionPiece> pieces);
ModelShape box_model_shape(Vec3 minimum, Vec3 maximum);

// The six-plane piece of an axis-aligned box, planes +X, -X, +Y, -Y, +Z, -Z.
CollisionPiece box_piece(Vec3 minimum, Vec3 maximum);

// Fails when a side, plane or shader index lies outside the map's tables.
Result<std::vector<Plane>> collect_brush_planes(const BspMap& map, std::uint32_t brush);
std::vector<ModelTriangle> collect_patch_triangles(const SurfaceMesh& mesh);
std::vector<Plane> transform_planes(std::span<const Plane> planes, Vec3 translation, const Quat& rotation);
std::vector<Vec3> transform_points(std::span<const Vec3> points, Vec3 translation, const Quat& rotation);

// Corner points from every triple of planes; fewer than four is not a closed volume.
Result<std::vector<Vec3>> brush_corners(std::span<const Plane> planes);
// Unit directions of the edges between corners, rotated first when a rotation is given.
std::vector<Vec3> brush_edge_directions(std::span<const Vec3> corners, std::span<const Plane> planes,
                                        const std::optional<Quat>& rotation);
// The posed planes plus axial and edge bevels; bounds from the corners.
CollisionPiece bevelled_piece(std::span<const Vec3> corners, std::vector<Plane> planes, std::span<const Vec3> edges);

Result<ModelShape> build_inline_model_shape(const BspMap& map, std::uint64_t model, Vec3 translation,
                                            const Quat& rotation, bool solid_only);
Result<std::shared_ptr<const MovingModelShape>> build_moving_model_shape(const BspMap& map, std::uint64_t model,
                                                                         bool include_patches);
ModelShape place_moving_model_shape(std::shared_ptr<const MovingModelShape> shape, Vec3 translation,
                                    const Quat& rotation);
std::vector<CollisionPiece> pose_moving_model_pieces(const MovingModelShape& shape, Vec3 translation,
                                                     const Quat& rotation);
CollisionPiece pose_moving_brush(const MovingBrush& brush, Vec3 translation, const Quat& rotation);
std::optional<CollisionPiece> pose_model_triangle(const ModelTriangle& corners, Vec3 translation, const Quat& rotation);

bool is_brush_model_entity(const MapEntity& entity);

Trace trace_box_vs_model(const ModelShape& shape, Vec3 start, Vec3 end, Vec3 half_extents);

struct FloorHit {
    Vec3 feet = Vec3(0.0f);
    Vec3 normal = Vec3(0.0f);
};
std::optional<FloorHit> find_floor_on_model(const ModelShape& shape, Vec3 feet);
std::optional<Vec3> settle_on_model(const ModelShape& shape, Vec3 feet, float max_distance);
std::optional<Vec3> brush_centroid(const ModelShape& shape);

}  // namespace orr
