// Keyboard, mouse and text input of one frame. Both backends feed the same
// events into an InputState, so the frame semantics are tested headless.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>

#include "core/text.hpp"
#include "platform/keys.hpp"

namespace orr::platform {

enum class MouseButton : std::uint8_t { Left, Right, Middle };

struct KeyDown { KeyCode key; bool repeat = false; };
struct KeyUp { KeyCode key; };
// Typed text in UTF-8; invalid bytes become U+FFFD.
struct TextTyped { std::string utf8; };
// The pointer's window position (logical pixels) and its relative motion; while
// the cursor is grabbed only the motion counts.
struct MouseMoved { glm::vec2 position; glm::vec2 motion; };
struct MouseButtonDown { MouseButton button; };
struct MouseButtonUp { MouseButton button; };
// Notches: positive y away from the user, positive x to the right.
struct WheelMoved { glm::vec2 notches; };
struct FocusChanged { bool focused; };

using InputEvent = std::variant<KeyDown, KeyUp, TextTyped, MouseMoved, MouseButtonDown, MouseButtonUp,
                                WheelMoved, FocusChanged>;

// Wheel movement is reported in the units of 120 per notch.
inline constexpr float WHEEL_UNITS_PER_NOTCH = 120.0f;

class InputState {
public:
    // Forgets what was pressed, typed and scrolled during the previous frame.
    void begin_frame();
    void apply(const InputEvent& event);

    // The cursor's grab: while grabbed the position is a virtual cursor that
    // follows relative motion without bounds.
    void set_grabbed(bool grabbed);
    bool grabbed() const { return grabbed_; }

    bool focused() const { return focused_; }
    bool key_down(KeyCode key) const;
    // Went down during this frame (also when it went up again in the same frame).
    bool key_pressed(KeyCode key) const;
    // Keys that went down this frame, in order, each once.
    std::span<const KeyCode> pressed_keys() const { return pressed_; }
    std::span<const KeyCode> held_keys() const { return held_; }
    // Characters typed this frame, in order, as Unicode code points.
    std::u32string_view typed() const { return typed_; }

    bool mouse_down(MouseButton button) const { return mouse_held_[index(button)]; }
    bool mouse_pressed(MouseButton button) const { return mouse_pressed_[index(button)]; }
    glm::vec2 mouse_position() const { return position_; }
    // This frame's wheel movement (x horizontal, y vertical, 120 per notch).
    glm::vec2 wheel() const { return wheel_; }

private:
    static std::size_t index(MouseButton b) { return static_cast<std::size_t>(b); }
    void release_all();

    bool focused_ = true;
    bool grabbed_ = false;
    std::vector<KeyCode> held_;
    std::vector<KeyCode> pressed_;
    std::u32string typed_;
    std::array<bool, 3> mouse_held_{};
    std::array<bool, 3> mouse_pressed_{};
    glm::vec2 position_{0.0f, 0.0f};
    glm::vec2 wheel_{0.0f, 0.0f};
};

// Typed and drawn text as code points; invalid UTF-8 becomes U+FFFD.
inline std::u32string to_code_points(std::string_view utf8) {
    std::u32string out;
    for (char32_t c : code_points(utf8)) out.push_back(c);
    return out;
}

}  // namespace orr::platform
