#include "acting/zurod_acting.hpp"

#include <algorithm>
#include <cstdint>

#include <fmt/format.h>

namespace orr {

namespace {

bool is_zurod(std::string_view speaker) { return speaker == "zurod" || speaker == "player" || speaker == "fakeplayer"; }

}  // namespace

void zurod_talk_clip(ZurodActing& acting, const story::StoryRuntime& story) {
    acting.talk_clip.reset();
    if (!story.current || story.line >= story.current->lines.size()) return;
    const story::DialogueLine& line = story.current->lines[story.line];
    if (!is_zurod(line.speaker)) return;
    const bool gnomes = std::ranges::any_of(story.current->lines, [](const story::DialogueLine& l) {
        return l.speaker.find("gnome") != std::string::npos;
    });
    const std::uint64_t count = gnomes ? 3 : 4;
    std::uint64_t h = 0;
    for (const char c : line.voice) h = h * 31 + static_cast<unsigned char>(c);
    acting.talk_clip = fmt::format("{}{:02}", gnomes ? "talk_gnomes_" : "talk_", h % count + 1);
}

}  // namespace orr
