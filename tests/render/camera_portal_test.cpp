#include "render/camera_portal/camera_portal.hpp"

#include <gtest/gtest.h>

#include "fixturepack/model.hpp"
#include "levels/hatter1/render_rules.hpp"
#include "levels/keep/render_rules.hpp"
#include "materials/test_pack.hpp"
#include "platform/headless.hpp"

namespace orr {
namespace {

namespace fx = fixturepack;

// One 32 x 32 quad facing -y at y = 0, centred on (0, 0, 0), in the given
// model; every other model has no surface.
BspMap portal_map(std::vector<MapEntity> entities, std::size_t portal_model = 0, std::size_t models = 1) {
    BspMap map;
    map.shaders = {BspShader{"textures/common/Portal", 0, 0}};
    BspSurface s;
    s.shader = 0;
    s.surface_type = SURFACE_PLANAR;
    s.vertex_count = 4;
    s.index_count = 6;
    map.surfaces = {s};
    for (Vec3 p : {Vec3(-16, 0, -16), Vec3(16, 0, -16), Vec3(16, 0, 16), Vec3(-16, 0, 16)}) {
        BspVertex v;
        v.position = p;
        v.normal = Vec3(0, -2, 0);
        map.vertices.push_back(v);
    }
    map.indexes = {0, 1, 2, 0, 2, 3};
    map.models.resize(models);
    map.models[portal_model].surface_end = 1;
    map.entities = std::move(entities);
    return map;
}

const std::string PORTAL_SCRIPT = "textures/common/portal { portal }";

MapEntity surface_at(float x, std::optional<std::string> target) {
    MapEntity e = {{"classname", "portal_surface"}, {"origin", std::to_string(x) + " 0 0"}};
    if (target) e.emplace("target", *target);
    return e;
}
MapEntity camera(std::string name, std::string origin, std::string target) {
    return {{"classname", "portal_camera"}, {"targetname", name}, {"origin", origin}, {"target", target}};
}
MapEntity point(std::string name, std::string origin) { return {{"targetname", name}, {"origin", origin}}; }

// The rules of the maps whose portals have their own rules; none for the rest.
const MapRenderRules* rules_of(std::string_view map) {
    for (auto rules : {keep_render_rules(), hatter1_render_rules()})
        if (const MapRenderRules* found = find_map_rules(rules, map)) return found;
    return nullptr;
}

class CameraPortals : public ::testing::Test {
protected:
    CameraPortals() : pack_(std::vector<test::PackEntry>{}), materials_(parse_material_script(PORTAL_SCRIPT).value()) {}

    Result<std::vector<CameraPortal>> build(std::string_view map_name, const BspMap& map,
                                            const PortalServices& services = {}) {
        return build_camera_portals(pack_.pack(), gpu_, rules_of(map_name), map, world_, materials_, services);
    }

    platform::NullGpu gpu_;
    test::TestPack pack_;
    MaterialTable materials_;
    CollisionWorld world_;
};

TEST(PortalMaterial, SourcesAreExact) {
    EXPECT_EQ(portal_vertex_source().size(), 211u);
    EXPECT_EQ(portal_fragment_source().size(), 206u);
    const auto state = portal_pipeline_state();
    EXPECT_FALSE(state.blend);
    EXPECT_EQ(state.depth, platform::DepthTest::LessEqual);
    EXPECT_FALSE(state.cull_back_faces);
}

TEST_F(CameraPortals, CameraPortalFindsItsCamera) {
    auto portals = build("any", portal_map({surface_at(10, "cam"), camera("cam", "0 100 0", "aim"),
                                            point("aim", "0 100 50")}));
    ASSERT_TRUE(portals) << portals.error().full();
    ASSERT_EQ(portals->size(), 1u);
    const CameraPortal& p = portals->front();
    EXPECT_FALSE(p.mirror);
    EXPECT_EQ(p.centre, Vec3(0.0f));
    EXPECT_EQ(p.normal, Vec3(0, -1, 0));
    EXPECT_EQ(p.camera_position, Vec3(0, 100, 0));
    EXPECT_EQ(p.camera_direction, Vec3(0, 0, 1));
    EXPECT_EQ(p.positions.size(), 4u);
    EXPECT_EQ(p.mesh.indices, (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_FALSE(p.prepared);
    EXPECT_FALSE(p.render_target);
}

TEST_F(CameraPortals, SurfacesThatAreNoPortal) {
    struct Case {
        const char* what;
        std::string map_name;
        BspMap map;
    };
    const Case cases[] = {
        {"portal surface too far", "any", portal_map({surface_at(64, "cam"), camera("cam", "0 0 0", "aim"),
                                                      point("aim", "0 0 9")})},
        {"no camera", "any", portal_map({surface_at(1, "cam"), point("aim", "0 0 9")})},
        {"camera without valid origin", "any", portal_map({surface_at(1, "cam"), camera("cam", "0 0", "aim"),
                                                           point("aim", "0 0 9")})},
        {"no aim", "any", portal_map({surface_at(1, "cam"), camera("cam", "0 0 0", "aim")})},
        {"degenerate direction", "any", portal_map({surface_at(1, "cam"), camera("cam", "0 0 9", "aim"),
                                                    point("aim", "0 0 9")})},
        {"no target on other maps", "any", portal_map({surface_at(1, std::nullopt)})},
    };
    for (const auto& c : cases) {
        auto portals = build(c.map_name, c.map);
        ASSERT_TRUE(portals) << c.what;
        EXPECT_TRUE(portals->empty()) << c.what;
    }
}

TEST_F(CameraPortals, EarlierEntityWinsATie) {
    auto portals = build("any", portal_map({surface_at(5, "first"), surface_at(-5, "second"),
                                            camera("first", "1 0 0", "aim"), camera("second", "2 0 0", "aim"),
                                            point("aim", "0 0 9")}));
    ASSERT_TRUE(portals);
    ASSERT_EQ(portals->size(), 1u);
    EXPECT_EQ(portals->front().camera_position, Vec3(1, 0, 0));
}

TEST_F(CameraPortals, MirrorsOfHatterAndKeep) {
    std::vector<std::string> actors;
    PortalServices services;
    services.create_model_actor = [&](AssetPack&, std::string_view model, std::span<const std::string> animations,
                                      const MaterialTable&, bool flag) -> Result<PortalModelHandle> {
        EXPECT_FALSE(flag);
        actors.push_back(std::string(model) + ":" + animations[0]);
        return std::make_shared<int>(1);
    };
    auto hatter = build("hatter1", portal_map({surface_at(1, std::nullopt)}), services);
    ASSERT_TRUE(hatter);
    ASSERT_EQ(hatter->size(), 1u);
    EXPECT_TRUE(hatter->front().mirror);
    EXPECT_TRUE(hatter->front().cat_actor);
    EXPECT_EQ(hatter->front().camera_direction, hatter->front().normal);
    EXPECT_EQ(actors, std::vector<std::string>{"c_cheshire:sit_talk1"});

    auto camera_in_hatter = build("hatter1", portal_map({surface_at(1, "cam"), camera("cam", "0 0 0", "aim"),
                                                         point("aim", "0 0 9")}),
                                  services);
    ASSERT_TRUE(camera_in_hatter);
    ASSERT_EQ(camera_in_hatter->size(), 1u);
    EXPECT_FALSE(camera_in_hatter->front().cat_actor);
    EXPECT_EQ(actors.size(), 1u);

    // On keep the brush entity named "mirror" needs no portal-surface entity.
    const BspMap keep = portal_map({MapEntity{{"model", "*1"}, {"targetname", "mirror"}, {"origin", "500 0 0"}}}, 1, 2);
    auto mirror = build("keep", keep);
    ASSERT_TRUE(mirror);
    ASSERT_EQ(mirror->size(), 1u);
    EXPECT_TRUE(mirror->front().mirror);
    EXPECT_EQ(mirror->front().model_index, 1u);
    EXPECT_TRUE(build("other", keep)->empty());

    auto failing = services;
    failing.create_model_actor = [](AssetPack&, std::string_view, std::span<const std::string>, const MaterialTable&,
                                    bool) -> Result<PortalModelHandle> { return make_error("no cat"); };
    auto failed = build("hatter1", portal_map({surface_at(1, std::nullopt)}), failing);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().full(), "no cat");
}

TEST_F(CameraPortals, DrawingFollowsTheEntityTransform) {
    auto built = build("keep", portal_map({MapEntity{{"model", "*1"}, {"targetname", "mirror"}}}, 1, 2));
    ASSERT_TRUE(built);
    auto& portals = *built;
    ASSERT_EQ(portals.size(), 1u);
    portals[0].prepared = true;
    const Vec3 original = portals[0].mesh.vertices[0].position;
    // No transform for model 1: not drawn, vertices untouched.
    EXPECT_TRUE(draw_portal_surfaces(gpu_, portals, Vec3(0, -100, 0), {}));
    EXPECT_EQ(portals[0].mesh.vertices[0].position, original);
    // Seen from behind: not drawn.
    const EntityTransform moved[] = {{1, Vec3(0, 0, 100), QUAT_IDENTITY}};
    EXPECT_TRUE(draw_portal_surfaces(gpu_, portals, Vec3(0, 100, 100), moved));
    EXPECT_EQ(portals[0].mesh.vertices[0].position, original);
    // From the front: moved by the transform; a half turn about z flips x.
    const float h = std::sqrt(0.5f);
    const EntityTransform turned[] = {{2, Vec3(0.0f), QUAT_IDENTITY}, {1, Vec3(0, 0, 100), quat_xyzw(0, 0, 1, 0)},
                                      {1, Vec3(9, 9, 9), quat_xyzw(0, 0, h, h)}};
    EXPECT_TRUE(draw_portal_surfaces(gpu_, portals, Vec3(0, 100, 100), turned));
    EXPECT_EQ(portals[0].mesh.vertices[0].position, Vec3(16, 0, 84));
    // A surface whose mesh cannot be drawn is reported, not dropped unseen.
    portals[0].mesh.indices = {0, 1, 999};
    const Result<void> broken = draw_portal_surfaces(gpu_, portals, Vec3(0, 100, 100), turned);
    ASSERT_FALSE(broken);
    EXPECT_TRUE(broken.error().full().starts_with("Drawing portal surface 0: Mesh index 999 out of range"))
        << broken.error().full();
}

TEST_F(CameraPortals, MirrorPixelCountNeedsAPreparedMirror) {
    auto built = build("hatter1", portal_map({surface_at(1, std::nullopt)}));
    ASSERT_TRUE(built);
    auto none = count_lit_mirror_pixels(gpu_, *built);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().full(), "Visible mirror was not prepared");
    (*built)[0].prepared = true;
    (*built)[0].render_target = gpu_.create_render_target(64, 64).value();
    auto dark = count_lit_mirror_pixels(gpu_, *built);
    ASSERT_FALSE(dark);
    EXPECT_EQ(dark.error().full(), "Reflected room disappeared: 0 lit pixels");
}

// The pupil of fortress1: waypoints over a floor box, a definition with a
// walk animation.
class PortalPupils : public ::testing::Test {
protected:
    PortalPupils() : pack_(entries()) {
        const BoxCorners floor[] = {{Vec3(-10000, -10000, -64), Vec3(10000, 10000, 0)}};
        world_ = build_box_world(floor);
    }

    static std::vector<test::PackEntry> entries() {
        fx::SkeletonDef skeleton;
        skeleton.bones = {{"root", -1}};
        fx::SkinSurfaceDef s;
        s.name = "body";
        s.triangles = {{0, 0, 0}};
        s.vertices = {{{0, 0, 1}, 0, 0, {{0, 1.0f, {0, 0, 0}}}}};
        skeleton.surfaces = {s};
        fx::AnimationDef walk;
        walk.frame_time = 0.1f;
        for (int f = 0; f < 10; ++f) {
            fx::AnimationFrameDef frame;
            frame.delta = {3.0f, 4.0f, 1.0f};  // 50 units across over 1 s
            frame.bones = {{}};
            walk.frames.push_back(frame);
        }
        return {{"models/c_insanechild_muzzle.tik",
                 test::bytes_of("setup { scale 2 path models/child skelmodel child.skl }\n"
                                "animations { walk walk.ska idle idle.ska }")},
                {"models/c_insanechild_muzzle.tik.bak", test::bytes_of("")},
                {"models/child/child.skl", fx::write_skeleton(skeleton).value()},
                {"models/child/walk.ska", fx::write_skeletal_animation(walk).value()}};
    }

    static std::vector<MapEntity> path(int points, bool close = true) {
        std::vector<MapEntity> out = {{{"classname", "Characters_InsaneChild_Muzzle"}, {"target", "t171"}, {"scale", "0.5"}}};
        for (int i = 0; i < points; ++i) {
            const std::string name = i == 0 ? "t171" : "w" + std::to_string(i);
            const std::string next = i + 1 == points ? (close ? "t171" : "nowhere") : "w" + std::to_string(i + 1);
            out.push_back({{"targetname", name}, {"origin", std::to_string(i * 10) + " 0 20"}, {"target", next}});
        }
        return out;
    }

    Result<PortalPupil> pupil(std::vector<MapEntity> entities) {
        BspMap map;
        map.entities = std::move(entities);
        return build_portal_pupil(pack_.pack(), map, world_, {}, {});
    }

    test::TestPack pack_;
    CollisionWorld world_;
};

TEST_F(PortalPupils, PathAndSpeed) {
    for (int points : {1, 16}) {
        auto p = pupil(path(points));
        ASSERT_TRUE(p) << p.error().full();
        EXPECT_EQ(p->path.size(), std::size_t(points));
        EXPECT_EQ(p->scale, 0.5f);
        EXPECT_FLOAT_EQ(p->speed, 50.0f * 2.0f * 0.5f / 1.0f);
    }
}

TEST_F(PortalPupils, Faults) {
    auto no_floor = path(2);
    no_floor[2]["origin"] = "0 0 -1000";
    auto bad_origin = path(2);
    bad_origin[1]["origin"] = "0 0";
    auto no_pupil = path(2);
    no_pupil[0]["target"] = "t172";
    auto no_walk = path(1);
    struct Case {
        std::vector<MapEntity> entities;
        std::string message;
    };
    const Case cases[] = {
        {path(17), "Portal pupil path does not close"},
        {path(3, false), "Missing portal pupil waypoint"},
        {no_floor, "Portal pupil has no floor"},
        {bad_origin, "Invalid pupil waypoint"},
        {no_pupil, "Missing school portal pupil"},
    };
    for (const auto& c : cases) {
        auto p = pupil(c.entities);
        ASSERT_FALSE(p) << c.message;
        EXPECT_EQ(p.error().full(), c.message);
    }
    auto broken = path(2);
    broken[2].erase("target");
    auto b = pupil(broken);
    ASSERT_FALSE(b);
    EXPECT_EQ(b.error().full(), "Broken portal pupil path");
}

}  // namespace
}  // namespace orr
