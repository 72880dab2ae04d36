#include "platform/gamepad.hpp"

namespace orr::platform {

namespace {
// XInput's y axes grow upwards, SDL's downwards; -32768 has no positive twin.
std::int16_t flip_axis(std::int16_t v) {
    return v == INT16_MIN ? INT16_MAX : static_cast<std::int16_t>(-v);
}
std::uint8_t trigger_byte(std::int16_t v) {
    return v <= 0 ? 0 : static_cast<std::uint8_t>(v >> 7);  // 32767 -> 255
}
}  // namespace

PadState pad_state_from_reading(const PadReading& r) {
    // SDL_GameControllerButton order -> XInput bit.
    static constexpr std::array<std::uint16_t, 15> BITS{
        pad_buttons::A,          pad_buttons::B,             pad_buttons::X,
        pad_buttons::Y,          pad_buttons::BACK,          0,  // Guide has no XInput bit
        pad_buttons::START,      pad_buttons::LEFT_THUMB,    pad_buttons::RIGHT_THUMB,
        pad_buttons::LEFT_SHOULDER, pad_buttons::RIGHT_SHOULDER, pad_buttons::DPAD_UP,
        pad_buttons::DPAD_DOWN,  pad_buttons::DPAD_LEFT,     pad_buttons::DPAD_RIGHT,
    };
    PadState s;
    for (std::size_t i = 0; i < BITS.size(); ++i)
        if (r.buttons[i]) s.buttons = static_cast<std::uint16_t>(s.buttons | BITS[i]);
    s.thumb_lx = r.axes[0];
    s.thumb_ly = flip_axis(r.axes[1]);
    s.thumb_rx = r.axes[2];
    s.thumb_ry = flip_axis(r.axes[3]);
    s.left_trigger = trigger_byte(r.axes[4]);
    s.right_trigger = trigger_byte(r.axes[5]);
    return s;
}

}  // namespace orr::platform
