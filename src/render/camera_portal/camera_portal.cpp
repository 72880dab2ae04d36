#include "render/camera_portal/camera_portal.hpp"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "assets/asset_pack.hpp"
#include "bsp/entity_values.hpp"
#include "bsp/tessellation.hpp"
#include "collision/box_trace.hpp"
#include "core/std_output.hpp"
#include "core/text.hpp"
#include "skeletal/skeletal.hpp"

namespace orr {

namespace {

constexpr std::string_view PUPIL_CLASS = "Characters_InsaneChild_Muzzle";
constexpr std::string_view PUPIL_TARGET = "t171";
constexpr std::string_view PUPIL_MODEL = "c_insanechild_muzzle";
constexpr std::string_view PUPIL_ANIMATION = "walk";
constexpr std::string_view CAT_MODEL = "c_cheshire";
constexpr std::string_view CAT_ANIMATION = "sit_talk1";
constexpr float MIN_DIRECTION_SQUARED = 0.9f;
constexpr std::uint8_t LIT_CHANNEL = 8;

const MapEntity* first_with(const BspMap& map, std::string_view key, std::string_view value) {
    for (const auto& e : map.entities)
        if (entity_value(e, key) == std::optional<std::string_view>(value)) return &e;
    return nullptr;
}

std::optional<Vec3> origin_of(const MapEntity& entity) {
    auto origin = entity_value(entity, "origin");
    if (!origin) return std::nullopt;
    return parse_entity_vector(*origin);
}


Error fail(std::string_view message) { return make_error(std::string(message)); }

}  // namespace

const std::string& portal_vertex_source() {
    static const std::string source =
        "#version 100\n"
        "attribute vec3 position;\n"
        "uniform mat4 Model;\n"
        "uniform mat4 Projection;\n"
        "varying highp vec4 screenPosition;\n"
        "void main() { gl_Position=Projection*Model*vec4(position,1.0); screenPosition=gl_Position; }\n";
    return source;
}

const std::string& portal_fragment_source() {
    static const std::string source =
        "#version 100\n"
        "precision mediump float;\n"
        "uniform sampler2D Texture;\n"
        "varying highp vec4 screenPosition;\n"
        "void main() { gl_FragColor=vec4(texture2D(Texture,screenPosition.xy/screenPosition.w*0.5+0.5).rgb,1.0); }\n";
    return source;
}

platform::MaterialState portal_pipeline_state() {
    platform::MaterialState state;
    state.blend = false;
    state.depth = platform::DepthTest::LessEqual;
    state.cull_back_faces = false;
    return state;
}

Result<PortalPupil> build_portal_pupil(AssetPack& pack, const BspMap& map, const CollisionWorld& world,
                                       const MaterialTable& materials, const PortalServices& services) {
    const MapEntity* pupil_entity = nullptr;
    for (const auto& e : map.entities)
        if (entity_value(e, "classname") == std::optional<std::string_view>(PUPIL_CLASS) &&
            entity_value(e, "target") == std::optional<std::string_view>(PUPIL_TARGET)) {
            pupil_entity = &e;
            break;
        }
    if (!pupil_entity) return fail("Missing school portal pupil");
    const std::string first(*entity_value(*pupil_entity, "target"));

    PortalPupil pupil;
    std::string current = first;
    while (true) {
        if (pupil.path.size() == MAX_PUPIL_PATH) return fail("Portal pupil path does not close");
        const MapEntity* waypoint = first_with(map, "targetname", current);
        if (!waypoint) return fail("Missing portal pupil waypoint");
        auto origin = origin_of(*waypoint);
        if (!origin) return fail("Invalid pupil waypoint");
        auto floor = find_floor_below(world, *origin + Vec3(0.0f, 0.0f, 8.0f), Vec3(0.0f, 0.0f, 30.0f),
                                      Vec3(16.0f, 16.0f, 30.0f), 64.0f);
        if (!floor) return fail("Portal pupil has no floor");
        pupil.path.push_back(*floor);
        auto next = entity_value(*waypoint, "target");
        if (!next) return fail("Broken portal pupil path");
        if (*next == first) break;
        current = std::string(*next);
    }

    const auto definition = TRY(load_skeletal_definition(pack, "models/" + std::string(PUPIL_MODEL) + ".tik"));
    auto skeleton_bytes = TRY(read_asset_bytes(pack, definition.path + "/" + definition.skelmodel));
    const auto skeleton = TRY(parse_skeleton_file(skeleton_bytes));
    auto walk = definition.animations.find(PUPIL_ANIMATION);
    if (walk == definition.animations.end()) return fail("Portal pupil walk animation missing");
    auto walk_bytes = TRY(read_asset_bytes(pack, definition.path + "/" + walk->second));
    const auto animation =
        TRY(parse_skan_animation_strict(walk_bytes, static_cast<std::uint32_t>(skeleton.bones.size())));

    pupil.scale = 1.0f;
    if (auto scale = entity_value(*pupil_entity, "scale"))
        if (auto value = parse_entity_float(*scale); value && std::isfinite(*value)) pupil.scale = *value;
    const float cycle = animation.frame_time * static_cast<float>(animation.frames.size());
    pupil.speed = animation.horizontal_delta * definition.scale * pupil.scale / cycle;
    if (services.load_prop_model_with_skin)
        pupil.model = TRY(services.load_prop_model_with_skin(pack, PUPIL_MODEL, PUPIL_ANIMATION, materials));
    return pupil;
}

Result<std::vector<CameraPortal>> build_camera_portals(AssetPack& pack, platform::Gpu& gpu, const MapRenderRules* rules,
                                                       const BspMap& map, const CollisionWorld& world,
                                                       const MaterialTable& materials, const PortalServices& services) {
    std::vector<CameraPortal> portals;
    for (std::size_t m = 0; m < map.models.size(); ++m) {
        const MapEntity* owner = first_with(map, "model", fmt::format("*{}", m));
        Vec3 offset(0.0f);
        if (owner)
            if (auto origin = origin_of(*owner)) offset = *origin;
        const BspModel& model = map.models[m];
        for (std::uint32_t s = model.first_surface; s < model.surface_end && s < map.surfaces.size(); ++s) {
            const BspSurface& surface = map.surfaces[s];
            if (surface.shader >= map.shaders.size()) continue;
            const Material* material = find_material(materials, map.shaders[surface.shader].name);
            if (!material || !material->portal) continue;
            const SurfaceMesh mesh = tessellate_bsp_surface(map, surface);
            if (mesh.vertices.empty() || mesh.indexes.empty()) continue;

            CameraPortal portal;
            Vec3 sum(0.0f);
            for (const auto& v : mesh.vertices) sum += v.position;
            portal.centre = sum / static_cast<float>(mesh.vertices.size());
            portal.normal = normalized(mesh.vertices.front().normal).value_or(Vec3(0.0f));

            const MapEntity* nearest = nullptr;
            float best = PORTAL_ENTITY_RANGE;
            const Vec3 placed = portal.centre + offset;
            for (const auto& e : map.entities) {
                if (entity_value(e, "classname") != std::optional<std::string_view>("portal_surface")) continue;
                auto origin = origin_of(e);
                if (!origin) continue;
                const float distance = length3(*origin - placed);
                if (distance < best) {
                    best = distance;
                    nearest = &e;
                }
            }

            const bool owner_mirror = rules && rules->mirror_owner && owner &&
                                      entity_value(*owner, "targetname") == rules->mirror_owner;
            const bool untargeted_mirror =
                rules && rules->untargeted_portals_mirror && nearest && !entity_value(*nearest, "target");
            portal.mirror = owner_mirror || untargeted_mirror;
            if (portal.mirror) {
                portal.camera_direction = portal.normal;
            } else {
                if (!nearest) continue;
                auto target = entity_value(*nearest, "target");
                if (!target) continue;
                const MapEntity* camera = nullptr;
                for (const auto& e : map.entities)
                    if (entity_value(e, "classname") == std::optional<std::string_view>("portal_camera") &&
                        entity_value(e, "targetname") == target) {
                        camera = &e;
                        break;
                    }
                if (!camera) continue;
                auto camera_origin = origin_of(*camera);
                auto camera_target = entity_value(*camera, "target");
                if (!camera_origin || !camera_target) continue;
                const MapEntity* aim = first_with(map, "targetname", *camera_target);
                if (!aim) continue;
                auto aim_origin = origin_of(*aim);
                if (!aim_origin) continue;
                portal.camera_position = *camera_origin;
                portal.camera_direction = normalized(*aim_origin - *camera_origin).value_or(Vec3(0.0f));
            }
            if (!(dot3(portal.normal, portal.normal) >= MIN_DIRECTION_SQUARED) ||
                !(dot3(portal.camera_direction, portal.camera_direction) >= MIN_DIRECTION_SQUARED))
                continue;

            portal.material = TRY(gpu.create_material(portal_vertex_source(), portal_fragment_source(),
                                                      portal_pipeline_state()));
            if (rules && rules->pupil_owner && owner && entity_value(*owner, "targetname") == rules->pupil_owner)
                portal.pupil = TRY(build_portal_pupil(pack, map, world, materials, services));
            if (rules && rules->mirror_cat && portal.mirror && services.create_model_actor) {
                const std::string animations[] = {std::string(CAT_ANIMATION)};
                portal.cat_actor = TRY(services.create_model_actor(pack, CAT_MODEL, animations, materials, false));
            }
            for (const auto& v : mesh.vertices) {
                platform::Vertex vertex;
                vertex.position = v.position;
                vertex.texcoord = Vec2(0.0f);
                vertex.normal = Vec4(0.0f);
                portal.mesh.vertices.push_back(vertex);
                portal.positions.push_back(v.position);
            }
            portal.mesh.indices = mesh.indexes;
            portal.surface_index = s;
            portal.model_index = m;
            portals.push_back(std::move(portal));
        }
    }
    return portals;
}

Result<void> draw_portal_surfaces(platform::Gpu& gpu, std::span<CameraPortal> portals, Vec3 eye,
                                  std::span<const EntityTransform> transforms) {
    Result<void> first = ok();
    for (std::size_t p = 0; p < portals.size(); ++p) {
        CameraPortal& portal = portals[p];
        if (!portal.prepared) continue;
        EntityTransform placement;
        if (portal.model_index != 0) {
            auto found = find_entity_transform(transforms, portal.model_index);
            if (!found) continue;
            placement = *found;
        }
        const Vec3 centre = rotate_vector(placement.rotation, portal.centre) + placement.position;
        const Vec3 normal = rotate_vector(placement.rotation, portal.normal);
        if (!(dot3(normal, eye - centre) > 0.0f)) continue;
        const std::size_t count = std::min(portal.positions.size(), portal.mesh.vertices.size());
        for (std::size_t i = 0; i < count; ++i)
            portal.mesh.vertices[i].position = rotate_vector(placement.rotation, portal.positions[i]) + placement.position;
        portal.mesh.texture = portal.render_target ? &portal.render_target->texture() : nullptr;
        Result<void> drawn = gpu.draw_vertices(portal.mesh.vertices, portal.mesh.indices,
                                               platform::DrawState{&portal.material, portal.mesh.texture, glm::mat4(1.0f)});
        // The other surfaces are still drawn.
        if (!drawn && first) first = std::move(drawn).error().context(fmt::format("Drawing portal surface {}", p));
    }
    return first;
}

Result<void> count_lit_mirror_pixels(platform::Gpu& gpu, std::span<const CameraPortal> portals) {
    gpu.flush();
    std::vector<const CameraPortal*> mirrors;
    for (const auto& p : portals)
        if (p.mirror && p.prepared) mirrors.push_back(&p);
    if (mirrors.empty()) return fail("Visible mirror was not prepared");
    for (const CameraPortal* mirror : mirrors) {
        std::uint64_t lit = 0;
        if (mirror->render_target) {
            auto image = TRY(gpu.read_texture(mirror->render_target->texture()));
            for (std::size_t i = 0; i + 4 <= image.pixels.size(); i += 4)
                if (image.pixels[i] > LIT_CHANNEL || image.pixels[i + 1] > LIT_CHANNEL || image.pixels[i + 2] > LIT_CHANNEL)
                    ++lit;
        }
        if (lit < MIN_LIT_MIRROR_PIXELS) return make_error(fmt::format("Reflected room disappeared: {} lit pixels", lit));
        TRY(write_out(fmt::format("PASS mirror reflected room: {} lit pixels\n", lit)));
    }
    return {};
}

}  // namespace orr
