// The session's 2D overlay over the scene, in its fixed order: use prompt,
// air meter, pause header or help page, HUD and notice, warning lines and,
// last, the console. Nothing here changes the game.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "input/input_state.hpp"
#include "preferences/preferences.hpp"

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
// Every "E  " and then every "E /" names the key now bound to use.
std::string with_use_key_label(std::string text, std::string_view label);

// "Air  N": the whole seconds of air left, 20 with the extra air, else 5.
std::string air_countdown_text(double time_under_water, bool extra_air);

enum class HelpMovement { Walking, Flying, Rope, Water };
// The help page's seven control lines for the current bindings and device.
std::array<std::string, 7> help_control_lines(const InputState& input, const Preferences& preferences,
                                              HelpMovement movement);

// "{P} or click to resume", or the pad's text.
std::string resume_subtitle(const InputState& input, const Preferences& preferences);

}  // namespace orr
