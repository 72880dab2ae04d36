#include "viewer/free_flight.hpp"

#include <cmath>

#include <fmt/core.h>

#include "collision/box_trace.hpp"
#include "console/console.hpp"
#include "platform/shell.hpp"
#include "traversal/player_body.hpp"
#include "viewer/viewer_state.hpp"
#include "viewer/walking_player.hpp"

namespace orr {

Vec3 fly_step(Vec3 position, float yaw, float pitch, const FlyInput& input, float frame_time) {
    const Vec3 view{std::cos(pitch) * std::cos(yaw), std::cos(pitch) * std::sin(yaw), std::sin(pitch)};
    // Right of the view, level.
    const Vec3 side{std::sin(yaw), -std::cos(yaw), 0.0f};
    float forward = input.stick.y;
    float right = input.stick.x;
    if (input.forward) forward += 1.0f;
    if (input.back) forward -= 1.0f;
    if (input.right) right += 1.0f;
    if (input.left) right -= 1.0f;
    float up = 0.0f;
    if (input.up) up += 1.0f;
    if (input.down) up -= 1.0f;
    const Vec3 wish = view * forward + side * right + Vec3(0.0f, 0.0f, up);
    const std::optional<Vec3> direction = normalized(wish);
    if (!direction) return position;
    const float speed = input.fast ? FLY_FAST_SPEED : FLY_SPEED;
    return position + *direction * (speed * frame_time);
}

FlightSwitch switch_free_flight(ViewerState& s, const CollisionWorld* collision) {
    if (!s.stats.alive()) return FlightSwitch::Ignored;
    if (!s.free_flight) {
        s.free_flight = true;
        s.spawn_point.position = s.player.feet + Vec3(0.0f, 0.0f, FLY_EYE_HEIGHT);
        return FlightSwitch::Flying;
    }
    const Vec3 feet = s.spawn_point.position - Vec3(0.0f, 0.0f, FLY_EYE_HEIGHT);
    if (collision && !is_actor_box_clear(*collision, feet)) {
        s.warning_line = std::string(MOVE_CLEAR_OF_WALL);
        return FlightSwitch::Refused;
    }
    // Standing still at the landing spot, every movement mode cleared.
    s.player = fresh_player_body(feet);
    replace_walking_player(s);
    s.free_flight = false;
    if (s.warning_line == MOVE_CLEAR_OF_WALL) s.warning_line.clear();
    return FlightSwitch::Walking;
}

void run_free_flight(ViewerState& s) {
    const platform::InputState& keys = s.shell->input();
    auto held = [&](std::string_view name) {
        return action_pressed(s.input, s.preferences, keys, name, ActionMode::Held);
    };
    // F4 is reserved: no binding can take it.
    const bool f4 = s.focused && !s.console_toggle && !s.level_picker_open && !s.inventory_open &&
                    action_pressed(s.input, s.preferences, keys, "F4", ActionMode::Pressed);
    const bool asked = s.console_requests.noclip;
    if (f4 || asked) {
        const CollisionWorld* collision = s.session_world ? &s.session_world->render.collision : nullptr;
        switch_free_flight(s, collision);
        if (asked) {
            console_print(s.console, fmt::format("Noclip {}", on_off(s.free_flight)));
            if (!s.warning_line.empty()) console_print(s.console, s.warning_line);
        }
    }
    if (!s.free_flight || !s.stats.alive() || s.paused || s.level_picker_open || s.inventory_open || s.console.open ||
        !s.focused) {
        return;
    }
    FlyInput input;
    input.forward = held("W");
    input.back = held("S");
    input.left = held("A");
    input.right = held("D");
    input.up = held("E");
    input.down = held("Q");
    input.fast = held("Shift");
    input.stick = {s.input.left_stick.x, s.input.left_stick.y};
    s.spawn_point.position = fly_step(s.spawn_point.position, s.view_yaw, s.view_pitch, input, s.frame_time);
}

}  // namespace orr
