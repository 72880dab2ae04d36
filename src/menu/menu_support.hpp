// Small services the menus, the command line and the session share: the
// difficulty names and their parser, the default control settings, and the
// key capture of a binding being changed.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "character/difficulty.hpp"
#include "core/error.hpp"
#include "preferences/preferences.hpp"

namespace orr {

namespace platform {
class InputState;
}

inline constexpr std::array<std::string_view, 4> DIFFICULTY_NAMES{"Easy", "Normal", "Hard", "Nightmare"};

// The display name of each given difficulty, in the given order.
template <std::size_t N>
std::array<std::string, N> difficulty_names(const std::array<Difficulty, N>& difficulties) {
    std::array<std::string, N> names;
    for (std::size_t i = 0; i < N; ++i) names[i] = DIFFICULTY_NAMES[static_cast<std::size_t>(difficulties[i]) & 3];
    return names;
}
std::string_view difficulty_name(Difficulty difficulty);

// What a new player gets, what fills keys missing from the preferences file
// and what the bindings' reset restores: the one table of the preferences.
Preferences default_control_settings();

// The key or mouse input pressed this frame, by its binding label: the key
// table in its order, then the mouse buttons, then the wheel; none without.
std::optional<std::string> capture_binding_input(const platform::InputState& devices);

}  // namespace orr
