#include <gtest/gtest.h>

#include "platform/headless.hpp"
#include "render_fx/actor_materials.hpp"

namespace orr {
namespace {

TEST(ActorMaterials, AppearanceFollowsTheMaterialCalls) {
    platform::NullGpu gpu;
    EffectFrame frame(gpu);
    const EffectMaterial material = *frame.fx_material(0);
    begin_effect_frame(frame, Vec3(0), Vec3(0, 1, 0), 0.0f, FogState{}, false);
    use_model_effect_material(frame, *material, ActorEffect{0.0f, 2.0f, true});
    EXPECT_EQ(frame.queue().appearance, (EffectAppearance{0.0f, 2.0f, true}));
    use_plain_model_material(frame, *material);
    EXPECT_EQ(frame.queue().appearance, EffectAppearance{});

    // Inside the wrapper the clamped stipple is in force; after it, nothing is.
    EffectAppearance during;
    draw_dissolving(frame, *material, 1.3f, [&] { during = frame.queue().appearance; });
    EXPECT_EQ(during, (EffectAppearance{1.0f, 0.0f, false}));
    EXPECT_EQ(frame.queue().appearance, EffectAppearance{});
    draw_dissolving(frame, *material, 0.5f, [&] { during = frame.queue().appearance; });
    EXPECT_EQ(during.dissolve, 0.5f);
    EXPECT_EQ(frame.queue().appearance, EffectAppearance{});
    // A frame start clears the appearance too.
    use_model_effect_material(frame, *material, ActorEffect{0.3f, 1.0f, false});
    begin_effect_frame(frame, Vec3(0), Vec3(0, 1, 0), 0.0f, FogState{}, false);
    EXPECT_EQ(frame.queue().appearance, EffectAppearance{});
}

}  // namespace
}  // namespace orr
