// The shared world's sound machinery as the sound intake sees it: the timed
// sounds of the hub areas and level controllers that run machinery, and the
// loops they keep alive.
#pragma once

#include <vector>

#include "audio/loops.hpp"
#include "audio/world/timeline.hpp"
#include "interaction/world.hpp"

namespace orr::coop {

// The world's sound timelines this frame; the areas and controllers asked may
// append loop requests for their running machinery to `loops`. No hub area
// and no controller of the interface runs timed sound machinery yet, so the
// list is empty and `loops` keeps what the caller gathered.
std::vector<audio::SoundTimeline> collect_sound_timelines(const interaction::World& world,
                                                          std::vector<audio::LoopRequest>& loops);

}  // namespace orr::coop
