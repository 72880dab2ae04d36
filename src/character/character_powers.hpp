// Her draw with her power look: the shader flags (the ghost look while she is
// invisible), the surfaces the Rage transformation takes away as it goes on,
// and whether the toy in her hand shows. The power-up art (skin swaps, the
// growths, the Tea item, the Rage layer) joins here with its loader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "animation_events/animation_events.hpp"
#include "character/acting_state.hpp"
#include "character/player_model.hpp"
#include "core/error.hpp"
#include "platform/gpu.hpp"

namespace orr {

// From these ages of Rage the surface is not drawn.
inline constexpr float RAGE_HIDES_MATERIAL2_AT = 8.0f;
inline constexpr float RAGE_HIDES_MATERIAL19_AT = 7.75f;

// The surface is out of her draw at this point of her power pose.
bool hidden_by_power(const PowerPose& power, std::string_view surface);

// The running gesture's events hide the toy at its current time; false when
// no gesture runs or its clip is not in the table.
bool acting_hides_weapon(const ActingState& acting, const AnimationEvents& events);
// Not while dead, on a rope, in a cart or an airship, nor while a gesture
// hides it or the transformation plays.
bool held_weapon_shown(const PlayerModel& model);

// Draws her skinned model at `feet` raised by the animator's offset, turned
// by her facing, with the ghost look when `ghost` is set; the look ends with
// the draw. The caller sets the material's fog beforehand.
Result<void> draw_character_powers(platform::Gpu& gpu, PlayerModel& model, Vec3 feet, bool fullbright, bool ghost);

// The Rage arm's skin is made fully opaque: the alpha of every whole pixel
// becomes 255, for the name "rage_arm" only.
void make_rage_arm_opaque(std::string_view name, std::span<std::uint8_t> pixels);
// Walks the bytes in steps of `stride` (at least 4): some step's alpha is not
// 255, respectively is 0.
bool has_translucent_pixel(std::span<const std::uint8_t> pixels, std::size_t stride);
bool has_clear_pixel(std::span<const std::uint8_t> pixels, std::size_t stride);

}  // namespace orr
