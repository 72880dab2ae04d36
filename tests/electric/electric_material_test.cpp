#include <gtest/gtest.h>

#include "electric/electric_material.hpp"
#include "fixturepack/image.hpp"
#include "materials/test_pack.hpp"
#include "platform/headless.hpp"

namespace orr {
namespace {

namespace fx = fixturepack;

fx::Bytes shock_image() { return fx::write_tga(fx::solid_image(2, 2, {200, 220, 255, 255}).value()).value(); }

constexpr std::string_view SHOCK_SCRIPT = "powerups/shock1\n{\n { map powerups/shock1.tga\n   blendfunc add }\n}\n";

TEST(ElectricMaterial, SharedWhileHeldAndRebuiltAfter) {
    test::TestPack pack(std::vector<test::PackEntry>{{"powerups/shock1.tga", shock_image()},
                                                     {"scripts/shock.shader", test::bytes_of(SHOCK_SCRIPT)}});
    platform::NullGpu gpu;
    const MaterialTable materials = parse_material_script(SHOCK_SCRIPT).value();
    auto first = electric_hit_material(pack.pack(), gpu, materials);
    ASSERT_TRUE(first) << first.error().full();
    const std::size_t textures = gpu.live_textures();
    auto second = electric_hit_material(pack.pack(), gpu, materials);
    ASSERT_TRUE(second);
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(gpu.live_textures(), textures);  // nothing loaded again
    EXPECT_EQ((*first)->material.stages.size(), 1u);
    first->reset();
    second->reset();
    EXPECT_EQ(gpu.live_textures(), 0u);  // the cache kept nothing alive
    auto again = electric_hit_material(pack.pack(), gpu, materials);
    ASSERT_TRUE(again);
    EXPECT_GT(gpu.live_textures(), 0u);
}

TEST(ElectricMaterial, MissingTextureOrScript) {
    platform::NullGpu gpu;
    test::TestPack empty(std::vector<test::PackEntry>{{"other.tga", shock_image()}});
    auto missing = electric_hit_material(empty.pack(), gpu, MaterialTable{});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().full(), "Missing electrical hit material");
    test::TestPack texture_only(std::vector<test::PackEntry>{{"powerups/shock1.tga", shock_image()}});
    auto no_script = electric_hit_material(texture_only.pack(), gpu, MaterialTable{});
    ASSERT_FALSE(no_script);
    EXPECT_EQ(no_script.error().full(), "Missing electrical hit material script");
}

}  // namespace
}  // namespace orr
