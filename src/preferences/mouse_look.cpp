#include "preferences/mouse_look.hpp"

#include <algorithm>
#include <cmath>

#include "platform/shell.hpp"

namespace orr {

void update_mouse_look(MouseLook& look, platform::Shell& shell, bool grab, float& yaw, float& pitch) {
    if (grab != look.grabbed) {
        shell.set_cursor_grabbed(grab);
        shell.set_cursor_visible(!grab);
        look.grabbed = grab;
        look.has_previous = 0;
    }
    const float scale = shell.display_scale();
    const glm::vec2 cursor = shell.input().mouse_position();
    const float x = cursor.x * scale;
    const float y = cursor.y * scale;

    float dx = 0.0f;
    float dy = 0.0f;
    if (grab && std::isfinite(x) && std::isfinite(y)) {
        if (look.has_previous == 1) {
            dx = x - look.previous[0];
            dy = y - look.previous[1];
        }
        look.previous = {x, y};
        look.has_previous = 1;
    } else {
        look.has_previous = 0;
    }

    const float s = look.sensitivity > 0.0f ? look.sensitivity : 1.0f;
    if (look.invert_pitch) dy = -dy;
    float turned = std::fmod(yaw - dx * s * MOUSE_LOOK_RADIANS_PER_PIXEL, MOUSE_LOOK_FULL_TURN);
    if (turned < 0.0f) turned += MOUSE_LOOK_FULL_TURN;
    yaw = turned;
    pitch = std::clamp(pitch - dy * s * MOUSE_LOOK_RADIANS_PER_PIXEL, -MOUSE_LOOK_PITCH_LIMIT, MOUSE_LOOK_PITCH_LIMIT);
}

void release_mouse_look(MouseLook& look, platform::Shell& shell) {
    if (look.grabbed) {
        shell.set_cursor_grabbed(false);
        shell.set_cursor_visible(true);
        look.grabbed = false;
    }
    look.has_previous = 0;
}

}  // namespace orr
