#include <gtest/gtest.h>

#include <filesystem>

#include <fmt/format.h>

#include "assets/asset_pack.hpp"
#include "bsp/bsp_map.hpp"
#include "particles/map_emitters.hpp"
#include "particles/model_definitions.hpp"
#include "platform/headless.hpp"

namespace orr {
namespace {

class MapEmitters : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path data = std::filesystem::path(ORR_FIXTURE_DATA) / "particles";
        auto archives = list_pack_archives(data);
        ASSERT_TRUE(archives) << archives.error().full();
        auto opened = open_asset_pack(data, *archives);
        ASSERT_TRUE(opened) << opened.error().full();
        pack_ = std::make_unique<AssetPack>(std::move(*opened));
        auto materials = load_material_scripts(*pack_);
        ASSERT_TRUE(materials) << materials.error().full();
        materials_ = std::move(*materials);
    }
    Result<BspMap> map(std::string_view name, std::uint8_t difficulty) {
        const auto bytes = TRY(read_asset_bytes(*pack_, fmt::format("maps/{}.bsp", name)));
        BspMap m = TRY(parse_bsp_map(bytes));
        m.difficulty = difficulty;
        return m;
    }
    Result<ParticleSystem> spawn(std::string_view name, std::uint8_t difficulty) {
        const BspMap m = TRY(map(name, difficulty));
        return spawn_map_emitters(*pack_, m, graphics_);
    }
    const Emitter* named(const ParticleSystem& s, std::uint64_t owner, std::string_view name) {
        for (const Emitter& e : s.emitters)
            if (e.owner == owner && e.declaration().name == name) return &e;
        return nullptr;
    }

    platform::NullGpu gpu_;
    ParticleGraphics graphics_{gpu_};
    std::unique_ptr<AssetPack> pack_;
    MaterialTable materials_;
};

TEST_F(MapEmitters, EntitiesDeclarationsAndTheirRules) {
    auto system = spawn("particles", 1);
    ASSERT_TRUE(system) << system.error().full();
    const ParticleSystem& s = *system;
    EXPECT_EQ(s.random_state, MAP_RANDOM_STATE);
    ASSERT_EQ(s.materials.size(), 2u);
    // Owners: the test emitter, the lantern, the knife altar, the bench altar
    // and the wide light; wrong case and no origin give none.
    std::vector<std::uint64_t> owners;
    for (const EmitterOwner& o : s.owners) owners.push_back(o.entity);
    EXPECT_EQ(owners, (std::vector<std::uint64_t>{1, 2, 3, 6, 7}));
    ASSERT_EQ(s.emitters.size(), 9u);

    // The tag emitter sits on the prop's tag (at the origin of its frame);
    // a tag the prop lacks and an incomplete sprite without light are dropped.
    const float h = std::sqrt(0.5f);
    const Emitter* tagged = named(s, 1, "tagged");
    ASSERT_TRUE(tagged);
    EXPECT_NEAR(tagged->world_rotation.z, h, 1e-6f);
    EXPECT_NEAR(tagged->world_rotation.w, h, 1e-6f);
    EXPECT_EQ(tagged->world_position, Vec3(0, 0, 64));
    EXPECT_FALSE(named(s, 1, "missingtag"));
    EXPECT_FALSE(named(s, 1, "holey"));
    EXPECT_EQ(s.owners[0].prop->tag_positions.at("tag_fx").size(), 4u);
    EXPECT_FLOAT_EQ(s.owners[0].frame_time, 0.25f);
    EXPECT_FLOAT_EQ(s.owners[0].animation_length, 1.0f);

    const Emitter* smoke = named(s, 1, "smoke");
    const Emitter* spark = named(s, 1, "spark");
    ASSERT_TRUE(smoke && spark);
    EXPECT_EQ(smoke->additive, 0);
    EXPECT_EQ(spark->additive, 1);
    EXPECT_EQ(smoke->art->frames.size(), 2u);
    EXPECT_FLOAT_EQ(smoke->art->sprite.anim_frequency, 10.0f);

    // A light keeps its emitter with the frames that loaded; its light style
    // is sampled at 0. An upper-case ending is no light style.
    const Emitter* lit = named(s, 1, "lit");
    ASSERT_TRUE(lit);
    EXPECT_EQ(lit->art->frames.size(), 1u);
    EXPECT_EQ(lit->frame_count(), 2u);
    ASSERT_TRUE(lit->art->light_track);
    EXPECT_EQ(lit->art->light_track->size(), 20u);
    EXPECT_EQ(lit->light_sample, Vec3(1, 0, 0));
    const Emitter* dark = named(s, 1, "dark");
    ASSERT_TRUE(dark);
    EXPECT_FALSE(dark->art->light_track);
    EXPECT_FALSE(dark->active);

    // The lantern: its clip, doubled sizes (128-pixel frame), one owed particle.
    const Emitter* flame = named(s, 2, "flame");
    ASSERT_TRUE(flame);
    EXPECT_EQ(s.owners[1].animation, "lantern");
    EXPECT_FLOAT_EQ(flame->declaration().size_min, 0.6f);
    EXPECT_EQ(flame->spawn_accumulator, 1.0f);
    EXPECT_EQ(smoke->spawn_accumulator, 0.0f);

    // Altars: a weapon's fades to 12 %, another keeps its alpha; an item
    // entity marks its emitters; scale 0 counts as 0.01.
    const Emitter* knife = named(s, 3, "glint");
    const Emitter* bench = named(s, 6, "glint");
    ASSERT_TRUE(knife && bench);
    EXPECT_FLOAT_EQ(knife->declaration().alpha, 0.5f * 0.12f);
    EXPECT_TRUE(knife->item);
    EXPECT_FLOAT_EQ(bench->declaration().alpha, 0.5f);
    EXPECT_FALSE(bench->item);
    EXPECT_FLOAT_EQ(bench->scale, 0.01f);

    // A 200-pixel style keeps 128 colours; "angle" -1 points straight up.
    const Emitter* wide = named(s, 7, "glow");
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->art->light_track->size(), 128u);
    EXPECT_NEAR(wide->world_rotation.y, -h, 1e-6f);
    EXPECT_NEAR(wide->world_rotation.w, h, 1e-6f);
}

TEST_F(MapEmitters, SpawnflagsByDifficulty) {
    struct Case {
        std::uint8_t difficulty;
        bool knife, wide;
    };
    for (const Case& c : {Case{0, false, true}, Case{1, true, true}, Case{2, true, false}, Case{3, true, false}}) {
        SCOPED_TRACE(int(c.difficulty));
        auto s = spawn("particles", c.difficulty);
        ASSERT_TRUE(s) << s.error().full();
        EXPECT_EQ(named(*s, 3, "glint") != nullptr, c.knife);
        EXPECT_EQ(named(*s, 7, "glow") != nullptr, c.wide);
    }
}

TEST_F(MapEmitters, LoadFailuresEndTheCall) {
    auto broken = spawn("broken", 1);
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.error().full().find("TGA"), std::string::npos) << broken.error().full();
    auto missing = spawn("missing", 1);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().full().find("models/fx_emitter_gone.tik"), std::string::npos) << missing.error().full();
}

TEST_F(MapEmitters, SupportedModelsAndRotations) {
    struct Case {
        const char* file;
        bool supported;
    };
    for (const Case& c : {Case{"fx_bubbles_air.tik", true}, Case{"FX_BUBBLES_AIR.TIK", false},
                          Case{"altar_anything.tik", true}, Case{"fx_aaron_1.tik", true}, Case{"lantern.tik", true},
                          Case{"lantern.tiki", false}, Case{"fx_emitter_steam.tik", true}, Case{"crate.tik", false}}) {
        EXPECT_EQ(is_supported_emitter_model(c.file), c.supported) << c.file;
    }
    const Quat by_angles = entity_rotation(MapEntity{{"angles", "0 90 0"}});
    const Quat by_angle = entity_rotation(MapEntity{{"angle", "90"}});
    const Quat fallback = entity_rotation(MapEntity{{"angles", "0 x 0"}, {"angle", "90"}});
    EXPECT_EQ(by_angles, by_angle);
    EXPECT_EQ(fallback, by_angle);
    EXPECT_EQ(entity_rotation(MapEntity{}), QUAT_IDENTITY);
    EXPECT_EQ(entity_rotation(MapEntity{{"angle", "down"}}), QUAT_IDENTITY);
}

TEST_F(MapEmitters, ModelDefinitionReaders) {
    auto sprites = read_tik_sprites(*pack_, "fx_emitter_test", materials_, graphics_);
    ASSERT_TRUE(sprites) << sprites.error().full();
    ASSERT_TRUE(*sprites);
    std::vector<std::string> names;
    for (const Emitter& e : (*sprites)->emitters) names.push_back(e.declaration().name);
    // Complete sprites only; a light never makes an emitter here.
    EXPECT_EQ(names, (std::vector<std::string>{"smoke", "spark", "tagged", "missingtag"}));
    EXPECT_EQ((*sprites)->random_state, MODEL_RANDOM_STATE);

    auto bursts = read_tik_emitters(*pack_, "fx_emitter_test", std::string("idle"), 0.05f, materials_, graphics_);
    ASSERT_TRUE(bursts) << bursts.error().full();
    ASSERT_TRUE(*bursts);
    ASSERT_EQ((*bursts)->emitters.size(), 2u);
    EXPECT_EQ((*bursts)->emitters[0].declaration().burst_count, 8u);
    EXPECT_EQ((*bursts)->emitters[1].declaration().burst_time, 0.5f);

    auto empty = read_tik_sprites(*pack_, "fx_emitter_empty", materials_, graphics_);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(*empty);
    auto gone = read_tik_sprites(*pack_, "fx_emitter_gone", materials_, graphics_);
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().full(), read_asset_bytes(*pack_, "models/fx_emitter_gone.tik").error().full());

    auto lights = read_tik_lights(*pack_, "fx_emitter_test");
    ASSERT_TRUE(lights) << lights.error().full();
    // The start_off light is skipped.
    ASSERT_EQ(lights->size(), 1u);
    EXPECT_EQ((*lights)[0].colour, Vec3(1.0f));
    EXPECT_EQ((*lights)[0].radius, 100.0f);
}

TEST_F(MapEmitters, DeclarationCheck) {
    ::testing::internal::CaptureStdout();
    const auto checked = check_emitter_declarations(*pack_);
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(checked) << checked.error().full();
    // altar_bench 1, altar_knife 1, fx_emitter_broken 1, fx_emitter_test 7,
    // fx_emitter_wide 1, lantern 1; the empty one is deferred.
    EXPECT_EQ(out,
              "Emitter declaration deferred (no supported sprite/light): models/fx_emitter_empty.tik\n"
              "PASS 12 supported emitter definitions including multi-emitter fire and tagged waterfall spray\n");
}

}  // namespace
}  // namespace orr
