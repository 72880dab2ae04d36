#include "water/swim_check.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "assets/asset_pack.hpp"
#include "bsp/tessellation.hpp"
#include "core/vector_text.hpp"
#include "bsp/entity_placements.hpp"
#include "bsp/entity_text.hpp"
#include "traversal/spawn_points.hpp"

namespace orr {

namespace {

constexpr Vec3 STANDING_HALF{15.0f, 15.0f, 28.0f};
constexpr float STANDING_CENTRE = 28.0f;
constexpr double TICK_LENGTH = 1.0 / 120.0;
constexpr std::uint32_t LAVA = 8, SLIME = 16;

bool in_solid(const CollisionWorld& world, Vec3 feet) {
    const Vec3 centre = feet + Vec3(0.0f, 0.0f, STANDING_CENTRE);
    return trace_box(world, centre, centre, STANDING_HALF).start_solid;
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Result<CollisionWorld> load_world(AssetPack& pack, std::string_view name, BspMap& map) {
    map = TRY(read_bsp_map(pack, name));
    return build_collision_world(map, PLAYER_SOLID_MASK);
}

Result<std::uint64_t> check_slime(const BspMap& map, const CollisionWorld& world, std::string_view shader) {
    std::uint64_t passed = 0;
    for (const BspSurface& surface : map.surfaces) {
        if (surface.shader >= map.shaders.size() || map.shaders[surface.shader].name != shader) continue;
        const SurfaceMesh mesh = tessellate_bsp_surface(map, surface);
        std::optional<Vec3> spot;
        for (std::size_t t = 0; t + 2 < mesh.indexes.size() && !spot; t += 3) {
            const Vec3 centroid = (mesh.vertices[mesh.indexes[t]].position + mesh.vertices[mesh.indexes[t + 1]].position +
                                   mesh.vertices[mesh.indexes[t + 2]].position) /
                                  3.0f;
            for (const float depth : {8.0f, 24.0f, 48.0f, 64.0f}) {
                const Vec3 feet = centroid - Vec3(0.0f, 0.0f, depth);
                if (in_solid(world, feet)) continue;
                const std::uint32_t first = point_contents(world, feet + Vec3(0, 0, 1));
                if (first == 0) continue;
                std::uint32_t all = first;
                const std::uint32_t waist = point_contents(world, feet + Vec3(0, 0, 28));
                all |= waist;
                if (waist != 0) all |= point_contents(world, feet + Vec3(0, 0, 48));
                if ((all & SLIME) && !(all & LAVA)) {
                    spot = feet;
                    break;
                }
            }
        }
        if (!spot) return make_error("No accessible liquid below visible Pandemonium slime");
        Player body = fresh_player_body(*spot);
        for (int tick = 0; tick < 120; ++tick) step_player_body(body, world, MoveInput{});
        if (!(body.liquid_damage > 0.0f)) return make_error("Pandemonium slime no longer causes damage");
        ++passed;
    }
    return passed;
}

struct Phase {
    std::string_view name;
    float seconds;
    MoveInput input;
};

}  // namespace

Result<void> run_swim_check(AssetPack& pack, const SwimCheckMaps& maps, const SwimPrint& print) {
    std::uint64_t volumes = 0, liquid_maps = 0;
    bool slime_checked = false;
    for (const std::string& name : list_map_names(pack)) {
        BspMap map;
        const CollisionWorld world = TRY(load_world(pack, name, map));
        volumes += world.liquid_brushes.size();
        if (!world.liquid_brushes.empty()) ++liquid_maps;
        if (name == maps.slime_map) {
            if (TRY(check_slime(map, world, maps.slime_shader)) != 3) return make_error("Missing Pandemonium slime surfaces");
            TRY(print("PASS all 3 Pandemonium slime surfaces cover harmful liquid\n"));
            slime_checked = true;
        }
    }
    // What could not run is said, never counted as passed.
    if (!slime_checked) TRY(print(fmt::format("NOT RUN slime surfaces: the pack has no map {}\n", maps.slime_map)));
    TRY(print(fmt::format("Liquid geometry: {} convex volumes across {} maps\n", volumes, liquid_maps)));

    BspMap garden;
    CollisionWorld world = TRY(load_world(pack, maps.garden_map, garden));
    world.movement.pushes.clear();
    const MapEntity* start_entity = nullptr;
    for (const MapEntity& e : garden.entities)
        if (!start_entity && entity_value(e, "classname") == "info_player_start") start_entity = &e;
    const Vec3 start_point = start_entity ? entity_origin_or_zero(*start_entity) : Vec3(0.0f);
    auto spawn = [&]() -> Result<Player> {
        auto body = spawn_player_motion_at(world, start_point);
        if (!start_entity || !body) return make_error("Blocked garden spawn");
        body->breath.shell = true;
        return std::move(*body);
    };
    const std::array<Phase, 5> phases = {{
        {"float", 3.0f, MoveInput{}},
        {"dive", 1.0f, MoveInput{Vec2(0.0f), Vec3(0.0f), -1.0f}},
        {"surface", 5.0f, MoveInput{Vec2(0.0f), Vec3(0.0f), 1.0f}},
        {"swim", 1.0f, MoveInput{Vec2(1.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f), 0.0f}},
        {"stop", 1.0f, MoveInput{}},
    }};
    std::optional<Vec3> previous_end;
    for (const int rate : {30, 60, 144}) {
        Player body = TRY(spawn());
        if (body.immersion.level != 3) return make_error("Garden start must be submerged");
        const Vec3 start = body.feet;
        for (const Phase& phase : phases) {
            double accumulator = 0.0;
            const int frames = static_cast<int>(std::lround(static_cast<double>(rate) * phase.seconds));
            for (int f = 0; f < frames; ++f) {
                accumulator += std::clamp(1.0 / rate, 0.0, 0.25);
                while (accumulator + 1e-10 >= TICK_LENGTH) {
                    step_player_body(body, world, phase.input);
                    accumulator -= TICK_LENGTH;
                }
                if (!finite(body.feet) || in_solid(world, body.feet))
                    return make_error(fmt::format("Invalid body during {} at {} Hz: {}", phase.name, rate, vec3_text(body.feet)));
            }
            if (phase.name == "float" && length3(body.feet - start) > 0.01f) return make_error("Idle swimmer sank");
            if (phase.name == "dive" && !(body.feet.z < start.z - 100.0f)) return make_error("Dive did not descend");
            if (phase.name == "surface" && !(body.immersion.level <= 2 && body.swimming))
                return make_error("Could not surface: " + vec3_text(body.feet));
            TRY(print(fmt::format("{} Hz {}: {}, depth {}\n", rate, phase.name, vec3_text(body.feet), body.immersion.level)));
        }
        if (body.landings != 0 || body.liquid_damage != 0.0f)
            return make_error("Ordinary deep water caused damage/landing");
        if (previous_end && length3(body.feet - *previous_end) > 0.01f) return make_error("Swim depends on rendering rate");
        previous_end = body.feet;
    }
    TRY(print("PASS isolated garden liquid controller: float, dive, surface, swim and stop at 30/60/144 Hz (currents "
              "checked separately)\n"));

    for (int d = 0; d < 8; ++d) {
        const float angle = static_cast<float>(d) * std::numbers::pi_v<float> / 4.0f;
        const float c = std::cos(angle), s = std::sin(angle);
        Player body = TRY(spawn());
        for (int tick = 0; tick < 360; ++tick) step_player_body(body, world, MoveInput{Vec2(0.0f), Vec3(0.0f), 1.0f});
        const MoveInput out{Vec2(c, s), Vec3(c, s, 0.0f), 1.0f};
        for (int tick = 0; tick < 1200; ++tick) {
            step_player_body(body, world, out);
            if (in_solid(world, body.feet))
                return make_error(fmt::format("Bank probe {} entered solid: {}", d, vec3_text(body.feet)));
            if (body.grounded && body.immersion.level == 0) break;
        }
        TRY(print(fmt::format("Garden bank direction {}: {}, grounded={}, depth={}, climbs={}\n", d, vec3_text(body.feet),
                              body.grounded, body.immersion.level, body.climbs)));
        if (d == 4 || d == 5) {
            if (!body.grounded || body.immersion.level != 0) return make_error(fmt::format("Garden bank exit {} failed", d));
            if (body.climbs == 0) return make_error("Unexpected bank exit mode");
        }
    }
    return print("PASS garden bank routes: checked climbs out to the west and southwest; eight approaches stay outside "
                 "solids\n");
}

}  // namespace orr
