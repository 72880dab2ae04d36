#include "story/arrival.hpp"

namespace orr::story {

void start_arrival_conversation(StoryRuntime& story) {
    if (story.map == VILLAGE_ARRIVAL_MAP && !has_seen_dialogue(story, VILLAGE_ARRIVAL))
        request_dialogue(story, VILLAGE_ARRIVAL);
}

}  // namespace orr::story
