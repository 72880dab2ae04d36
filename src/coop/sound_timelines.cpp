#include "coop/sound_timelines.hpp"

namespace orr::coop {

std::vector<audio::SoundTimeline> collect_sound_timelines(const interaction::World&,
                                                          std::vector<audio::LoopRequest>&) {
    return {};
}

}  // namespace orr::coop
