// Camera portals and mirrors: map surfaces whose material is a portal show the
// view of a camera placed elsewhere, or the room reflected in their plane.
// One record per surface is built with the render world; the portal pass
// fills its render target and the opaque pass draws the surfaces with it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bsp/bsp_map.hpp"
#include "collision/collision_world.hpp"
#include "core/error.hpp"
#include "core/math.hpp"
#include "materials/material.hpp"
#include "platform/gpu.hpp"
#include "render/entity_transform.hpp"
#include "render/map_rules.hpp"

namespace orr {

struct AssetPack;

inline constexpr std::size_t MAX_PUPIL_PATH = 16;
inline constexpr float PORTAL_ENTITY_RANGE = 64.0f;
inline constexpr std::uint64_t MIN_LIT_MIRROR_PIXELS = 3001;

// Models and actors belong to other subsystems; the portals only hold them.
using PortalModelHandle = std::shared_ptr<void>;

struct PortalPupil {
    PortalModelHandle model;
    std::vector<Vec3> path;  // closed: the last point leads back to the first
    float speed = 0.0f;      // world units per second
    float scale = 1.0f;
};

struct MirrorCatPose {
    bool visible = false;
    Vec3 position{0.0f};
    Quat rotation = QUAT_IDENTITY;
    float time = 0.0f;
    float opacity = 0.0f;
};

struct PortalMesh {
    std::vector<platform::Vertex> vertices;
    std::vector<std::uint16_t> indices;
    const platform::Texture* texture = nullptr;
};

struct CameraPortal {
    PortalModelHandle cat_actor;
    PortalMesh mesh;
    std::vector<Vec3> positions;
    std::vector<EntityTransform> extra_transforms;
    std::vector<std::uint64_t> hidden_ids;
    std::optional<PortalPupil> pupil;
    MirrorCatPose cat_pose;
    std::optional<platform::RenderTarget> render_target;
    platform::Material material;
    std::uint64_t surface_index = 0;
    std::uint64_t model_index = 0;
    Vec3 centre{0.0f};
    Vec3 normal{0.0f};
    Vec3 camera_position{0.0f};
    Vec3 camera_direction{0.0f};
    bool prepared = false;
    bool mirror = false;
};

// What the portals borrow from the weapon and actor services. An absent
// service leaves the pupil's model or the cat empty.
struct PortalServices {
    std::function<Result<PortalModelHandle>(AssetPack&, std::string_view model, std::string_view skin,
                                            const MaterialTable&)>
        load_prop_model_with_skin;
    std::function<Result<PortalModelHandle>(AssetPack&, std::string_view model, std::span<const std::string> animations,
                                            const MaterialTable&, bool flag)>
        create_model_actor;
};

const std::string& portal_vertex_source();
const std::string& portal_fragment_source();
platform::MaterialState portal_pipeline_state();

// `rules` are the map's own (mirrors, the pupil), none for most maps.
Result<std::vector<CameraPortal>> build_camera_portals(AssetPack& pack, platform::Gpu& gpu, const MapRenderRules* rules,
                                                       const BspMap& map, const CollisionWorld& world,
                                                       const MaterialTable& materials, const PortalServices& services);

// The pupil's closed floor path and speed (a window portal's).
Result<PortalPupil> build_portal_pupil(AssetPack& pack, const BspMap& map, const CollisionWorld& world,
                                       const MaterialTable& materials, const PortalServices& services);

// A surface that fails to draw leaves the others drawn; the error is the first failure.
Result<void> draw_portal_surfaces(platform::Gpu& gpu, std::span<CameraPortal> portals, Vec3 eye,
                                  std::span<const EntityTransform> transforms);

// Prints a PASS line per prepared mirror whose view lit enough pixels.
Result<void> count_lit_mirror_pixels(platform::Gpu& gpu, std::span<const CameraPortal> portals);

}  // namespace orr
