// Timed sound paths offered by scripted things, and the journal that turns
// them into the sounds whose time passed since the previous frame.
#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "core/math.hpp"

namespace orr::audio {

struct TimedSound {
    float time = 0.0f;
    std::string path;
};

struct SoundTimeline {
    bool repeats = false;
    float period = 0.0f;
    std::string name;
    std::span<const TimedSound> events;
    float now = 0.0f;
    Vec3 position = Vec3(0.0f);
};

struct SoundEvent {
    std::string path;
    Vec3 position = Vec3(0.0f);

    bool operator==(const SoundEvent&) const = default;
};

struct SoundJournal {
    std::map<std::string, float, std::less<>> clocks;
    bool primed = false;

    void clear() {
        clocks.clear();
        primed = false;
    }
};

std::vector<SoundEvent> take_new_sound_events(SoundJournal& journal, std::span<const SoundTimeline> timelines);

}  // namespace orr::audio
