// The pandemonium area's state as its named world events see it: the scene
// that runs, its step, clocks and camera blend, and the story flags the
// events set. The flags only ever become true.
#pragma once

#include <cstdint>

namespace orr::pandemonium {

enum class Scene : std::uint8_t {
    ElderGnomeWarning = 0,
    Leaving = 2,
    AirshipDeparture = 4,
    None = 255,
};

struct PandemoniumState {
    Scene scene = Scene::None;
    std::uint32_t scene_step = 0;
    float scene_clock = 0.0f;
    float camera_blend = 0.0f;
    bool left = false;            // the leaving event has come
    bool leave_finished = false;  // the leaving scene played to its end
    bool ride_finished = false;   // the minecart ride is over (set with the key)
    bool ship_ended = false;
    bool minecart_started = false;
    bool returned = false;  // Zurod brought the key back
    float minecart_clock = 0.0f;
    float ship_clock = 0.0f;
    bool operator==(const PandemoniumState&) const = default;
};

}  // namespace orr::pandemonium
