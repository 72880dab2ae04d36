// Zurod's acting while she speaks: a talking gesture chosen per line, the
// same every time the line plays.
#pragma once

#include <optional>
#include <string>

#include "story/story_runtime.hpp"

namespace orr {

struct ZurodActing {
    std::optional<std::string> talk_clip;
};

// "talk_01".."talk_04" for her lines, "talk_gnomes_01".."03" in a conversation
// with a gnome speaker; none when she is not the current line's speaker.
void zurod_talk_clip(ZurodActing& acting, const story::StoryRuntime& story);

}  // namespace orr
