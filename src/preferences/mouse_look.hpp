// Turning the camera with the mouse: grab or release the cursor as asked and
// turn its movement since the last frame into yaw and pitch.
#pragma once

#include <array>
#include <cstdint>

namespace orr {

namespace platform {
class Shell;
}

struct MouseLook {
    // 1 when `previous` holds a known cursor position.
    std::int32_t has_previous = 0;
    // The last cursor position in physical pixels.
    std::array<float, 2> previous{0.0f, 0.0f};
    // Not above 0 counts as 1.
    float sensitivity = 1.0f;
    bool grabbed = false;
    bool invert_pitch = false;
};

inline constexpr float MOUSE_LOOK_RADIANS_PER_PIXEL = 0.0025f;
inline constexpr float MOUSE_LOOK_FULL_TURN = 6.2831855f;
inline constexpr float MOUSE_LOOK_PITCH_LIMIT = 1.5f;

// `yaw` ends in [0, 2 pi) and `pitch` in [-1.5, 1.5]. The first grabbed frame
// after a grab change or an unusable position turns nothing.
void update_mouse_look(MouseLook& look, platform::Shell& shell, bool grab, float& yaw, float& pitch);
void release_mouse_look(MouseLook& look, platform::Shell& shell);

}  // namespace orr
