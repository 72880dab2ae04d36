// The session's 2D overlay over the scene, in its fixed order: use prompt,
// air meter, pause header or help page, HUD and notice, warning lines and,
// last, the console. Nothing here changes the game.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "collision/collision_world.hpp"
#include "input/input_state.hpp"
#include "platform/types.hpp"
#include "interaction/world.hpp"
#include "preferences/preferences.hpp"
#include "story/story_runtime.hpp"
#include "traversal/player_body.hpp"

namespace orr {

struct ViewerState;

inline constexpr std::string_view HELP_TITLE = "A little guidance";
inline constexpr std::string_view MUTED_LINE = "Sound muted - M to restore";
inline constexpr std::string_view PAD_RESUME_SUBTITLE = "A or Start to resume";

// What the use prompt chooses from, first match winning in this order.
struct UsePromptInputs {
    bool world_busy = false;
    bool dialogue_running = false;
    std::optional<std::string> movement_text;
    bool pandemonium_rope_in_reach = false;
    std::optional<std::string> talk_prompt;
    std::optional<std::string> use_prompt;
};
std::optional<std::string> choose_use_prompt(const UsePromptInputs& inputs);

inline constexpr std::string_view LEDGE_PROMPT = "Forward or Space pull up / A-D move along edge / Back or Ctrl let go";
inline constexpr std::string_view ROPE_HELD_PROMPT = "E release rope / Space up / Ctrl down / WASD swing";
inline constexpr std::string_view ROPE_NEAR_PROMPT = "E grab rope";
// Her own movement's prompt: hanging from a ledge, holding a rope, or a rope
// within reach of the point 48 above her feet.
std::optional<std::string> movement_prompt_text(const Player& body, const CollisionWorld& world);

// The help page's objective: the first level controller that names one, else
// the story's objective for the current map.
std::optional<std::string> help_objective_text(const interaction::World* world, const story::StoryRuntime& story);
// Every "E  " and then every "E /" names the key now bound to use.
std::string with_use_key_label(std::string text, std::string_view label);

// The air under water: 20 seconds with the extra air, else 5.
double air_supply_seconds(bool extra_air);
// "Air  N": the whole seconds of air left.
std::string air_countdown_text(double time_under_water, bool extra_air);

// The first level controller that answers a full-screen fade.
std::optional<interaction::ScreenFade> controller_screen_fade(const interaction::World& world);

// The pointer image at the mouse: 24 x p wide with p = w / 600 kept within
// [0.75, 2], as high as the image's proportions give.
platform::Rect pointer_rect(glm::vec2 mouse, glm::vec2 screen, glm::uvec2 image);

enum class HelpMovement { Walking, Flying, Rope, Water };
HelpMovement help_movement(const Player& body, bool free_flight);
// The help page's seven control lines for the current bindings and device.
std::array<std::string, 7> help_control_lines(const InputState& input, const Preferences& preferences,
                                              HelpMovement movement);

// "{P} or click to resume", or the pad's text.
std::string resume_subtitle(const InputState& input, const Preferences& preferences);

}  // namespace orr
