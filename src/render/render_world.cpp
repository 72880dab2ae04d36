#include "render/render_world.hpp"
#include "render/world_draw.hpp"
#include "render/lights.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "assets/asset_pack.hpp"
#include "bsp/tessellation.hpp"
#include "core/float.hpp"
#include "core/rotation.hpp"
#include "core/std_output.hpp"
#include "core/text.hpp"
#include "render/effect_resources.hpp"
#include "render/sky_origin.hpp"

namespace orr {

namespace {

constexpr std::uint32_t SURF_SKY = 0x4;
constexpr std::uint32_t SURF_NODRAW = 0x80;
constexpr std::uint32_t ATLAS_WIDTH = LIGHTMAP_SIZE * ATLAS_COLUMNS;

platform::Vertex convert_vertex(const BspVertex& v, float page) {
    platform::Vertex out;
    out.position = v.position;
    out.texcoord = v.texcoord;
    for (int i = 0; i < 4; ++i) out.color[i] = v.color[static_cast<std::size_t>(i)];
    out.normal = Vec4(v.lightmap_coord.x, v.lightmap_coord.y, page, 0.0f);
    return out;
}

Result<SharedTexture> make_texture(platform::Gpu& gpu, std::uint32_t w, std::uint32_t h, std::vector<std::uint8_t> rgba,
                                   platform::TextureFilter filter) {
    auto texture = TRY(gpu.create_texture(w, h, rgba, {filter, platform::TextureWrap::Repeat}));
    return std::make_shared<const platform::Texture>(std::move(texture));
}

void finalise(WorldBatch& b) {
    b.base_indices = b.indices;
    if (!b.animation && !b.vertices.empty()) {
        b.bounds_min = b.bounds_max = b.vertices.front().position;
        for (const auto& v : b.vertices) {
            b.bounds_min = glm::min(b.bounds_min, v.position);
            b.bounds_max = glm::max(b.bounds_max, v.position);
        }
    }
    b.base_vertices = b.vertices;
    Vec3 sum(0.0f);
    for (const auto& v : b.vertices) sum += v.position;
    // An empty batch keeps the origin as its centre.
    if (!b.vertices.empty()) b.centre = sum / static_cast<float>(b.vertices.size());
}

// Decoration geometry comes from outside files: indices are checked here.
Result<void> add_decoration_batches(DrawStageInputs& stage_inputs, const BspMap& map, const MaterialTable& materials,
                                    const MapDecorations& decorations, const SkyPieceTable& sky_pieces,
                                    bool has_sky_origin, std::vector<WorldBatch>& batches,
                                    std::vector<WorldBatch>& sky_batches) {
    for (const auto& placement : decorations.placements) {
        if (!placement.model) continue;
        const DecorationModel& model = *placement.model;
        std::optional<ModelMotion> motion;
        if (placement.entity < map.entities.size()) {
            const auto& kv = map.entities[placement.entity];
            if (auto t = kv.find("targetname"); t != kv.end())
                if (auto p = sky_pieces.find(t->second); p != sky_pieces.end()) motion = p->second;
        }
        auto place = [&](Vec3 p) { return placement.origin + rotate_vector(placement.rotation, p * placement.scale); };
        for (const auto& surface : model.surfaces) {
            auto skin = model.skins.find(surface.name);
            if (skin == model.skins.end()) skin = model.skins.find("all");
            if (skin == model.skins.end()) return Error("Environmental model surface skin missing");
            std::string name = ascii_lower(skin->second);
            if (!materials.contains(name)) name = model.folder + "/" + name;
            const Material* exact = nullptr;
            if (auto m = materials.find(name); m != materials.end()) exact = &m->second;
            const Material* material = find_material_loosely(exact, materials, name);
            if (!surface.frames || surface.frames->empty()) return Error("Decoration surface without vertex frames");
            const auto& first = surface.frames->front();
            for (auto i : surface.triangles)
                if (i >= first.size()) return Error("Decoration triangle index out of range");

            WorldBatch b;
            b.stages = build_draw_stages(stage_inputs, name, material);
            for (std::size_t v = 0; v < first.size(); ++v) {
                platform::Vertex out;
                out.position = place(first[v]);
                if (v < surface.texcoords.size()) out.texcoord = surface.texcoords[v];
                b.vertices.push_back(out);
            }
            b.indices = surface.triangles;
            std::vector<Vec3> normals(first.size(), Vec3(0.0f));
            for (std::size_t t = 0; t + 2 < b.indices.size(); t += 3) {
                const Vec3 p0 = b.vertices[b.indices[t]].position, p1 = b.vertices[b.indices[t + 1]].position,
                           p2 = b.vertices[b.indices[t + 2]].position;
                const Vec3 n = glm::cross(p1 - p0, p2 - p0);
                for (int k = 0; k < 3; ++k) normals[b.indices[t + static_cast<std::size_t>(k)]] += n;
            }
            for (auto& n : normals) n = normalized(n).value_or(Vec3(0.0f));
            b.normals = std::move(normals);
            b.cull = placement.culling ? static_cast<std::uint8_t>(material ? material->cull : CullMode::Front) : 2;
            b.sky_motion = motion;
            b.bounds_min = b.bounds_max = place(first.front());
            for (const auto& frame : *surface.frames)
                for (const auto& p : frame) {
                    b.bounds_min = glm::min(b.bounds_min, place(p));
                    b.bounds_max = glm::max(b.bounds_max, place(p));
                }
            for (const auto& [key, value] : surface.named_values) b.named_values.emplace_back(key, value * placement.scale);
            if (surface.frames->size() >= 2) {
                for (const auto& frame : *surface.frames)
                    if (frame.size() < first.size()) return Error("Decoration vertex frame too short");
                b.animation =
                    BatchAnimation{surface.frames, model.frame_rate, placement.rotation, placement.origin, placement.scale};
            }
            b.centre = placement.origin;
            b.entity_id = placement.id;
            if (material) b.deforms = material->deforms;
            b.base_vertices = b.vertices;
            b.base_indices = b.indices;
            (has_sky_origin && placement.culling ? sky_batches : batches).push_back(std::move(b));
        }
    }
    return {};
}

}  // namespace

Result<LightmapAtlasImage> build_lightmap_atlas_image(std::span<const std::uint8_t> lump) {
    const std::size_t count = lump.size() / LIGHTMAP_BYTES;
    const std::size_t rows = std::max<std::size_t>(1, (count + ATLAS_COLUMNS - 1) / ATLAS_COLUMNS);
    if (rows > MAX_ATLAS_ROWS) return Error("Lightmap atlas too large");
    LightmapAtlasImage atlas;
    atlas.rows = static_cast<std::uint32_t>(rows);
    atlas.rgba.assign(std::size_t{ATLAS_WIDTH} * rows * LIGHTMAP_SIZE * 4, 255);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t column = i % ATLAS_COLUMNS, row = i / ATLAS_COLUMNS;
        const std::uint8_t* src = lump.data() + i * LIGHTMAP_BYTES;
        for (std::size_t y = 0; y < LIGHTMAP_SIZE; ++y)
            for (std::size_t x = 0; x < LIGHTMAP_SIZE; ++x) {
                const std::size_t ax = LIGHTMAP_SIZE * column + x, ay = LIGHTMAP_SIZE * row + y;
                std::uint8_t* dst = &atlas.rgba[(ay * ATLAS_WIDTH + ax) * 4];
                const std::uint8_t* s = src + (y * LIGHTMAP_SIZE + x) * 3;
                dst[0] = s[0], dst[1] = s[1], dst[2] = s[2], dst[3] = 255;
            }
    }
    return atlas;
}

std::string first_surface_shader_name(const BspMap& map, std::uint64_t surface) {
    if (surface >= map.surfaces.size()) return {};
    const auto shader = map.surfaces[surface].shader;
    return shader < map.shaders.size() ? map.shaders[shader].name : std::string();
}

const Material* find_material_loosely(const Material* found, const MaterialTable& table, std::string_view name) {
    if (found) return found;
    const auto dot = name.rfind('.');
    const std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
    if (auto m = table.find(stem); m != table.end()) return &m->second;
    return nullptr;
}

bool material_needs_own_batch(const Material& material) {
    if (material.translucent) return true;
    // Only normal waves leave the positions alone, so only they can share a batch.
    for (const auto& d : material.deforms)
        if (!std::holds_alternative<deform::WaveNormal>(d)) return true;
    return !material.stages.empty() && material.stages.front().blend != BlendMode::Opaque;
}

std::uint64_t count_animated_batches(std::span<const WorldBatch> batches) {
    std::uint64_t n = 0;
    for (const auto& b : batches)
        if (std::any_of(b.stages.begin(), b.stages.end(),
                        [](const DrawStage& s) { return s.textures.size() >= 2 || !s.stage.tex_mods.empty(); }))
            ++n;
    return n;
}

Result<RenderWorld> build_render_world(AssetPack& pack, platform::Gpu& gpu, std::string_view map_name, BspMap map,
                                       CollisionWorld collision, const RenderWorldServices& services) {
    const MaterialTable materials = TRY(load_material_scripts(pack));
    EffectTextures effects = TRY(load_effect_textures(pack, gpu, materials));
    MapEnvironment environment;
    if (services.load_map_environment) environment = TRY(services.load_map_environment(pack, map_name, map, materials));

    const LightmapAtlasImage atlas_image = TRY(build_lightmap_atlas_image(map.lightmap_data));
    const SharedTexture atlas = TRY(make_texture(gpu, ATLAS_WIDTH, atlas_image.rows * LIGHTMAP_SIZE,
                                                 atlas_image.rgba, platform::TextureFilter::Linear));
    const SharedTexture fallback = TRY(make_texture(
        gpu, 2, 2, {120, 80, 135, 255, 65, 48, 80, 255, 65, 48, 80, 255, 120, 80, 135, 255},
        platform::TextureFilter::Nearest));
    const SharedTexture white = TRY(make_texture(gpu, 1, 1, {255, 255, 255, 255}, platform::TextureFilter::Nearest));

    std::vector<std::uint64_t> separate = {0};
    const MapRenderRules* rules = find_map_rules(services.map_rules, map_name);
    const LevelFilters levels{services.level_modules, services.campaign_start_spot, rules};
    for (const auto& entity : map.entities) {
        if (!draws_separately(map_name, entity, levels)) continue;
        if (auto model = entity.find("model"); model != entity.end())
            if (auto n = inline_model_number(model->second, map.models.size())) separate.push_back(*n);
    }
    std::sort(separate.begin(), separate.end());
    separate.erase(std::unique(separate.begin(), separate.end()), separate.end());

    std::vector<CameraPortal> portals =
        TRY(build_camera_portals(pack, gpu, rules, map, collision, materials, services.portals));
    const std::optional<Vec3> sky_origin = TRY(find_sky_origin(pack, map_name, map, rules));
    SkyPieceTable sky_pieces;
    if (services.load_sky_pieces) sky_pieces = TRY(services.load_sky_pieces(pack, map, map_name));

    RenderWorld world;
    std::vector<std::string> fallback_images;
    TextureCache cache;
    DrawStageInputs stage_inputs{pack, gpu, materials, cache, fallback, white, fallback_images};

    // BSP batches.
    std::map<std::pair<std::uint64_t, std::uint32_t>, std::size_t> open_batches;
    for (std::uint64_t m : separate) {
        const auto& ropes = collision.movement.ropes;
        if (std::any_of(ropes.begin(), ropes.end(), [&](const RopeEntity& r) { return r.model == m; })) continue;
        const BspModel& model = map.models[m];
        for (std::uint32_t s = model.first_surface; s < model.surface_end; ++s) {
            if (std::any_of(portals.begin(), portals.end(), [&](const CameraPortal& p) { return p.surface_index == s; }))
                continue;
            const BspSurface& surface = map.surfaces[s];
            if (surface.surface_type < 1 || surface.surface_type > 3) continue;
            const BspShader& shader = map.shaders[surface.shader];
            if (shader.surface_flags & SURF_NODRAW) continue;
            const Material* material = nullptr;
            if (auto found = materials.find(ascii_lower(shader.name)); found != materials.end())
                material = &found->second;
            if (material && material->nodraw) continue;
            const SurfaceMesh mesh = tessellate_bsp_surface(map, surface);
            if (mesh.indexes.empty()) continue;
            Vec3 mins = mesh.vertices.front().position, maxs = mins;
            for (const auto& v : mesh.vertices) {
                mins = glm::min(mins, v.position);
                maxs = glm::max(maxs, v.position);
            }
            bool own = false, sky = false, portal_sky = false;
            if (rules && rules->sky_slab && rules->sky_slab(m, shader.name, mins, maxs)) {
                own = sky = portal_sky = true;
            } else if (material) {
                portal_sky = material->portal_sky;
                if ((shader.surface_flags & SURF_SKY) || material->sky) own = sky = true;
                else own = material_needs_own_batch(*material);
            } else {
                own = sky = (shader.surface_flags & SURF_SKY) != 0;
            }
            std::size_t target = world.batches.size();
            const auto key = std::make_pair(m, surface.shader);
            if (!own)
                if (auto open = open_batches.find(key); open != open_batches.end()) {
                    const WorldBatch& b = world.batches[open->second];
                    if (b.vertices.size() + mesh.vertices.size() < BATCH_VERTEX_LIMIT &&
                        b.indices.size() + mesh.indexes.size() < BATCH_INDEX_LIMIT)
                        target = open->second;
                }
            if (target == world.batches.size()) {
                WorldBatch b;
                b.stages = build_draw_stages(stage_inputs, shader.name, material);
                if (sky_origin && sky && portal_sky) {
                    DrawStage plain;
                    plain.stage.blend = BlendMode::Invisible;
                    plain.textures = {white};
                    plain.program = 7;
                    plain.lightmapped = false;
                    b.stages = {std::move(plain)};
                }
                if (m != 0) b.entity_id = m;
                if (material) b.deforms = material->deforms;
                b.sky = sky;
                b.portal_sky = portal_sky;
                world.batches.push_back(std::move(b));
                if (!own) open_batches[key] = target;
            }
            WorldBatch& b = world.batches[target];
            const std::size_t base = b.vertices.size();
            if (m == 0) b.surfaces.push_back({b.indices.size(), b.indices.size() + mesh.indexes.size(), s, mins, maxs});
            const float page = surface.lightmap < 0 ? 0.0f : static_cast<float>(surface.lightmap) + 1.0f;
            for (const auto& v : mesh.vertices) {
                b.normals.push_back(v.normal);
                b.vertices.push_back(convert_vertex(v, page));
            }
            for (auto i : mesh.indexes) b.indices.push_back(static_cast<std::uint16_t>(i + base));
        }
    }
    // Rope batches need the rope mesh builder of the collision module, which
    // does not exist yet: ropes are left out of the picture.
    world.first_decoration_batch = world.batches.size();

    if (services.spawn_map_decorations) {
        const MapDecorations decorations = TRY(services.spawn_map_decorations(pack, map, map_name));
        report_line(StdStream::Out,
                    fmt::format("Decorations {}: {} placements, {} baked duplicates avoided, {} scripted props "
                                "deferred\n",
                                map_name, decorations.placements.size(), decorations.baked_duplicates_avoided,
                                decorations.scripted_props_deferred));
        TRY(add_decoration_batches(stage_inputs, map, materials, decorations, sky_pieces, sky_origin.has_value(),
                                   world.batches, world.sky_batches));
    }
    for (auto& b : world.batches) finalise(b);
    std::sort(fallback_images.begin(), fallback_images.end());
    fallback_images.erase(std::unique(fallback_images.begin(), fallback_images.end()), fallback_images.end());
    for (const auto& b : world.batches) world.triangle_count += b.indices.size() / 3;
    const std::uint64_t animated = count_animated_batches(world.batches);

    std::vector<std::uint64_t> used;
    for (const auto* list : {&world.batches, &world.sky_batches})
        for (const auto& b : *list)
            for (const auto& s : b.stages) used.push_back(s.program);
    // The map's fog and sky backdrop are known now; the frame's dynamic lights
    // reach the world while an effect frame is open.
    const WorldProgramFeatures features{true, fog_reaches_fragments(environment.fog),
                                        rules && rules->black_sky_backdrop};
    WorldProgramCache program_cache(gpu, features);
    for (std::uint64_t k = 0; k < BLEND_PART_COUNT; ++k) world.programs.push_back(TRY(program_cache.warm(k, used)));
    for (std::uint64_t k = BLEND_PART_COUNT; k < WORLD_PROGRAM_COUNT; ++k) {
        if (std::find(used.begin(), used.end(), k) != used.end()) world.programs.push_back(TRY(program_cache.get(k)));
        else world.programs.push_back(world.programs[k - BLEND_PART_COUNT]);
    }
    for (const auto& p : world.programs)
        if (std::find(world.distinct_programs.begin(), world.distinct_programs.end(), p) == world.distinct_programs.end())
            world.distinct_programs.push_back(p);

    report_line(StdStream::Out,
                fmt::format("Loaded {}: {} triangles, {} batches, {} animated batches, {} fog volumes, distance fog "
                            "{}, {} fallback images\n",
                            map_name, world.triangle_count, world.batches.size(), animated,
                            environment.fog.volumes.size(), shortest_text(environment.distance_fog),
                            fallback_images.size()));

    world.sky_rotation = rules ? rules->sky_rotation : QUAT_IDENTITY;
    if (auto camera = sky_pieces.find("skycamera01"); camera != sky_pieces.end()) world.sky_camera_motion = camera->second;
    if (rules && rules->black_sky_backdrop) {
        const std::uint8_t black[] = {0, 0, 0, 255};
        world.sky_backdrop = TRY(gpu.create_texture(1, 1, black, {platform::TextureFilter::Linear}));
    }
    world.effects = std::move(effects);
    world.camera_portals = std::move(portals);
    world.map = std::move(map);
    world.collision = std::move(collision);
    world.environment = std::move(environment);
    world.fallback_images = std::move(fallback_images);
    world.sky_origin = sky_origin;
    world.lightmap_atlas = atlas;
    world.atlas_grid = Vec2(static_cast<float>(ATLAS_COLUMNS), static_cast<float>(atlas_image.rows));
    world.bounds_test = true;
    prepare_world_batches(gpu, world);
    return world;
}

Result<RenderWorld> load_map_scene(AssetPack& pack, platform::Gpu& gpu, std::string_view map_name,
                                   std::uint8_t difficulty, const RenderWorldServices& services) {
    const std::string path = fmt::format("maps/{}.bsp", map_name);
    const auto bytes = TRY(read_asset_bytes(pack, path));
    auto parsed = parse_bsp_map(bytes);
    if (!parsed) return std::move(parsed).error().context(fmt::format("Loading {}", map_name));
    BspMap map = std::move(parsed).value();
    map.difficulty = difficulty;
    CollisionWorld collision = TRY(build_collision_world(map, PLAYER_SOLID_MASK));
    return build_render_world(pack, gpu, map_name, std::move(map), std::move(collision), services);
}

}  // namespace orr
