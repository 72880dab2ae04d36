#include "collision/collision_world.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "bsp/tessellation.hpp"
#include "core/float.hpp"

namespace orr {
namespace {


// Each axial plane closes one side; a side left open stays infinite, so a
// brush without all six axial planes has no valid bounds.
Bounds axial_bounds(std::span<const Plane> planes) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    Bounds b{Vec3(-inf), Vec3(inf)};
    for (const Plane& p : planes)
        for (int a = 0; a < 3; ++a) {
            const float o1 = p.normal[(a + 1) % 3], o2 = p.normal[(a + 2) % 3];
            if (!(std::fabs(o1) < 1e-6f && std::fabs(o2) < 1e-6f)) continue;
            const float n = p.normal[a];
            if (n > 0.99999f)
                b.maxs[a] = std::min(b.maxs[a], p.distance / n);
            else if (n < -0.99999f)
                b.mins[a] = std::max(b.mins[a], p.distance / n);
        }
    return b;
}

bool valid_axial_bounds(const Bounds& b) {
    for (int a = 0; a < 3; ++a) {
        if (!std::isfinite(b.mins[a]) || !std::isfinite(b.maxs[a])) return false;
        if (b.maxs[a] + 0.01f < b.mins[a]) return false;
    }
    return true;
}

}  // namespace

PieceNode build_piece_tree(std::span<const CollisionPiece> pieces, std::vector<std::uint32_t> indices) {
    PieceNode node;
    node.bounds = pieces[indices.front()].bounds;
    for (std::uint32_t i : indices) node.bounds = bounds_union(node.bounds, pieces[i].bounds);
    if (indices.size() <= PIECE_LEAF_SIZE) {
        node.leaf = std::move(indices);
        return node;
    }
    const Vec3 extent = node.bounds.maxs - node.bounds.mins;
    const int axis = (extent.x >= extent.y && extent.x >= extent.z) ? 0 : (extent.y >= extent.z ? 1 : 2);
    std::sort(indices.begin(), indices.end(), [&](std::uint32_t a, std::uint32_t b) {
        const float ka = pieces[a].bounds.mins[axis] + pieces[a].bounds.maxs[axis];
        const float kb = pieces[b].bounds.mins[axis] + pieces[b].bounds.maxs[axis];
        return total_order_compare(ka, kb) < 0;
    });
    const std::size_t half = indices.size() / 2;
    std::vector<std::uint32_t> rest(indices.begin() + static_cast<std::ptrdiff_t>(half), indices.end());
    indices.resize(half);
    node.first = std::make_unique<PieceNode>(build_piece_tree(pieces, std::move(indices)));
    node.second = std::make_unique<PieceNode>(build_piece_tree(pieces, std::move(rest)));
    return node;
}

namespace {

void build_tree(CollisionWorld& world) {
    if (world.pieces.empty()) return;
    std::vector<std::uint32_t> all(world.pieces.size());
    std::iota(all.begin(), all.end(), 0u);
    world.tree = build_piece_tree(world.pieces, std::move(all));
}

}  // namespace

Result<CollisionWorld> build_collision_world(const BspMap& map, std::uint32_t solid_mask) {
    CollisionWorld world;
    const std::uint32_t brush_mask = solid_mask | LIQUID_CONTENTS;
    const BspModel& model = map.world_model;
    if (model.first_brush > model.brush_end || model.brush_end > map.brushes.size())
        return Error(COLLISION_DATA_OUT_OF_RANGE);
    for (std::uint32_t b = model.first_brush; b < model.brush_end; ++b) {
        const std::uint32_t shader = map.brushes[b].shader;
        if (shader >= map.shaders.size()) return Error(COLLISION_DATA_OUT_OF_RANGE);
        const std::uint32_t contents = map.shaders[shader].content_flags;
        if ((contents & brush_mask) == 0) continue;
        std::vector<Plane> planes = TRY(collect_brush_planes(map, b));
        const Bounds bounds = axial_bounds(planes);
        if (!valid_axial_bounds(bounds)) return Error(fmt::format("Brush {} lacks valid axial bounds", b));
        if (contents & LIQUID_CONTENTS) world.liquid_brushes.push_back({contents & LIQUID_CONTENTS, planes, bounds});
        if (contents & solid_mask) world.pieces.push_back({std::move(planes), bounds});
    }
    world.brush_piece_count = static_cast<std::uint32_t>(world.pieces.size());

    if (model.first_surface > model.surface_end || model.surface_end > map.surfaces.size())
        return Error(COLLISION_DATA_OUT_OF_RANGE);
    for (std::uint32_t s = model.first_surface; s < model.surface_end; ++s) {
        const BspSurface& surface = map.surfaces[s];
        if (surface.surface_type != SURFACE_PATCH) continue;
        if (surface.shader >= map.shaders.size()) return Error(COLLISION_DATA_OUT_OF_RANGE);
        const BspShader& shader = map.shaders[surface.shader];
        if ((shader.content_flags & solid_mask) == 0 || (shader.surface_flags & NONCOLLIDING_PATCH_FLAG)) continue;
        for (const ModelTriangle& t : collect_patch_triangles(tessellate_bsp_surface(map, surface)))
            if (auto piece = build_triangle_piece(t[0], t[1], t[2])) world.pieces.push_back(std::move(*piece));
    }
    world.patch_piece_count = static_cast<std::uint32_t>(world.pieces.size()) - world.brush_piece_count;
    build_tree(world);
    world.movement = TRY(read_movement_entities(map));
    world.bounds = {model.mins, model.maxs};
    return world;
}

CollisionWorld build_box_world(std::span<const BoxCorners> boxes) {
    CollisionWorld world;
    for (const BoxCorners& box : boxes) world.pieces.push_back(box_piece(box.minimum, box.maximum));
    world.brush_piece_count = static_cast<std::uint32_t>(boxes.size());
    build_tree(world);
    world.bounds = {Vec3(-10000.0f), Vec3(10000.0f)};
    return world;
}

void replace_model_shapes(CollisionWorld& world, std::vector<ModelShape> shapes) { world.model_shapes = std::move(shapes); }
void replace_extra_shapes(CollisionWorld& world, std::vector<ModelShape> shapes) { world.extra_shapes = std::move(shapes); }
void replace_camera_shapes(CollisionWorld& world, std::vector<ModelShape> shapes) {
    world.camera_shapes = std::move(shapes);
}
void replace_liquid_volumes(CollisionWorld& world, std::vector<LiquidVolume> volumes) {
    world.liquid_volumes = std::move(volumes);
}

void set_moving_entities(CollisionWorld& world, std::span<const EntityBox> boxes) {
    std::vector<MovingEntity> entities;
    entities.reserve(boxes.size());
    for (const EntityBox& box : boxes)
        entities.push_back({box.id, box_model_shape(box.centre - box.half_extents, box.centre + box.half_extents)});
    world.moving_entities = std::move(entities);
}

void refresh_collision_world(CollisionWorld& world, const CollisionWorld& from) {
    world.model_shapes = from.model_shapes;
    world.extra_shapes = from.extra_shapes;
    world.moving_entities = from.moving_entities;
    world.liquid_volumes = from.liquid_volumes;
    // The rope records are the movement data that changes while the map runs.
    world.movement.ropes = from.movement.ropes;
    world.movement.flag = from.movement.flag;
}

}  // namespace orr
