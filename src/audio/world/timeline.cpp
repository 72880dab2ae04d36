#include "audio/world/timeline.hpp"

#include <algorithm>
#include <cmath>

namespace orr::audio {

std::vector<SoundEvent> take_new_sound_events(SoundJournal& journal, std::span<const SoundTimeline> timelines) {
    std::vector<SoundEvent> events;
    std::map<std::string, float, std::less<>> seen;
    for (const SoundTimeline& t : timelines) {
        float previous = t.now;
        if (auto known = journal.clocks.find(t.name); known != journal.clocks.end()) {
            previous = known->second;
        } else if (journal.primed && t.now < 0.25f) {
            // Started while the journal was already running: its events at 0 fire.
            previous = -0.001f;
        }
        if (t.now > previous) {
            for (const TimedSound& e : t.events) {
                float time = e.time;
                if (t.repeats) {
                    const float k = std::max(std::floor((previous - time) / t.period) + 1.0f, 0.0f);
                    time = time + k * t.period;
                }
                if (previous < time && time <= t.now) events.push_back({e.path, t.position});
            }
        }
        seen.insert_or_assign(t.name, t.now);
    }
    journal.clocks = std::move(seen);
    journal.primed = true;
    return events;
}

}  // namespace orr::audio
