// Her power look: the surfaces the Rage transformation takes away by its age,
// when the toy in her hand shows, and the pixel tests of the Rage arm's skin.
#include "character/character_powers.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace orr {
namespace {

TEST(CharacterPowers, RageTakesSurfacesAwayByItsAge) {
    struct Case {
        const char* what;
        std::optional<Form> form;
        float age;
        bool material2;
        bool material19;
    };
    const Case cases[] = {
        {"no form", std::nullopt, 30.0f, false, false},
        {"Tea", Form::Tea, 30.0f, false, false},
        {"Rage at 7.7", Form::Rage, 7.7f, false, false},
        {"Rage at 7.75", Form::Rage, 7.75f, false, true},
        {"Rage at 7.9", Form::Rage, 7.9f, false, true},
        {"Rage at 8", Form::Rage, 8.0f, true, true},
        {"Rage at 60", Form::Rage, 60.0f, true, true},
    };
    for (const Case& c : cases) {
        PowerPose power;
        power.form = c.form;
        power.age = c.age;
        EXPECT_EQ(hidden_by_power(power, "material2"), c.material2) << c.what;
        EXPECT_EQ(hidden_by_power(power, "material19"), c.material19) << c.what;
        EXPECT_FALSE(hidden_by_power(power, "material1")) << c.what;
        EXPECT_FALSE(hidden_by_power(power, "material20")) << c.what;
    }
}

TEST(CharacterPowers, TheHeldToyShowsUnlessSomethingHidesIt) {
    PlayerModel model;
    model.acting.clips["wave"].frames.resize(20);
    model.acting.clips["wave"].frame_time = 0.05f;
    model.animation_events["wave"] = {
        AnimationEvent{event_command::HideWeapon{true}, EventFrame::Frame, 4},
    };
    struct Case {
        const char* what;
        Motion motion;
        bool performing;
        std::optional<CurrentGesture> gesture;
        bool shown;
    };
    const Case cases[] = {
        {"walking", Motion::Walk, false, std::nullopt, true},
        {"dead", Motion::Death, false, std::nullopt, false},
        {"on a rope", Motion::Rope, false, std::nullopt, false},
        {"in a cart", Motion::Cart, false, std::nullopt, false},
        {"in an airship", Motion::Airship, false, std::nullopt, false},
        {"hanging", Motion::Hang, false, std::nullopt, true},
        {"transforming", Motion::Idle, true, std::nullopt, false},
        {"a gesture before it hides", Motion::Idle, false, CurrentGesture{"wave", 0.05f}, true},
        {"a gesture that hides it", Motion::Idle, false, CurrentGesture{"wave", 0.6f}, false},
        {"a gesture the table lacks", Motion::Idle, false, CurrentGesture{"bow", 0.6f}, true},
    };
    for (const Case& c : cases) {
        model.animator.motion = c.motion;
        model.power_pose.performing = c.performing;
        model.acting.current = c.gesture ? std::optional<std::string>(c.gesture->clip) : std::nullopt;
        model.acting.time = c.gesture ? c.gesture->time : 0.0f;
        EXPECT_EQ(held_weapon_shown(model), c.shown) << c.what;
    }
    model.acting.current.reset();
    EXPECT_FALSE(acting_hides_weapon(model.acting, model.animation_events));
}

TEST(CharacterPowers, TheRageArmIsMadeOpaqueByItsNameOnly) {
    const std::vector<std::uint8_t> ten{1, 2, 3, 0, 5, 6, 7, 9, 8, 8};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> expected;
    };
    const Case cases[] = {
        {"rage_arm", {1, 2, 3, 255, 5, 6, 7, 255, 8, 8}},
        {"rage_arm2", ten},
        {"rage_ar", ten},
        {"RAGE_ARM", ten},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> pixels = ten;
        make_rage_arm_opaque(c.name, pixels);
        EXPECT_EQ(pixels, c.expected) << c.name;
    }
}

TEST(CharacterPowers, PixelAlphaTests) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> pixels;
        std::size_t stride;
        bool translucent;
        bool clear;
    };
    const Case cases[] = {
        {"opaque", {9, 9, 9, 255, 9, 9, 9, 255}, 4, false, false},
        {"half", {9, 9, 9, 255, 9, 9, 9, 128}, 4, true, false},
        {"clear", {9, 9, 9, 0, 9, 9, 9, 255}, 4, true, true},
        {"a stride of 8 skips the second", {9, 9, 9, 255, 9, 9, 9, 0}, 8, false, false},
        {"a stride below 4 walks by 4", {9, 9, 9, 255, 9, 9, 9, 0}, 1, true, true},
        {"a partial pixel is not read", {9, 9, 9, 255, 9, 9, 0}, 4, false, false},
        {"nothing", {}, 4, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(has_translucent_pixel(c.pixels, c.stride), c.translucent) << c.what;
        EXPECT_EQ(has_clear_pixel(c.pixels, c.stride), c.clear) << c.what;
    }
}

}  // namespace
}  // namespace orr
