// Free flight: the view leaves the body and flies through walls; switching
// back to walking puts the body where the camera is, when there is room.
#pragma once

#include <string_view>

#include "core/math.hpp"

namespace orr {

struct ViewerState;
struct CollisionWorld;

inline constexpr float FLY_SPEED = 220.0f;
inline constexpr float FLY_FAST_SPEED = 800.0f;
// The flying eye stands this far above the feet.
inline constexpr float FLY_EYE_HEIGHT = 48.0f;
inline constexpr std::string_view MOVE_CLEAR_OF_WALL = "Move clear of the wall before switching to walking.";

// The held movement inputs of a flying frame.
struct FlyInput {
    bool forward = false;
    bool back = false;
    bool left = false;
    bool right = false;
    bool up = false;
    bool down = false;
    bool fast = false;
    // The pad's left stick, x right and y forward.
    Vec2 stick{0.0f, 0.0f};
};

// The flying position after one frame: W/S along the whole view direction,
// A/D sideways and level, E/Q straight up and down; the wish is normalised.
Vec3 fly_step(Vec3 position, float yaw, float pitch, const FlyInput& input, float frame_time);

enum class FlightSwitch { Flying, Walking, Refused, Ignored };

// From walking to flying, or back when the standing box at the landing feet
// is clear of `collision` (none: nothing to collide with). Dead players do not
// switch. Sets or clears the warning line.
FlightSwitch switch_free_flight(ViewerState& s, const CollisionWorld* collision);

// The F4 key or the console's request, once per frame before the movement;
// then, while flying and playing, one flying step.
void run_free_flight(ViewerState& s);

}  // namespace orr
