// The JSON form of the story Snapshot: "seen", "queue", "current", "exit",
// "completed", "finished"; each saved conversation as "repeat", "id", "hint".
#pragma once

#include <string>
#include <string_view>

#include "core/error.hpp"
#include "core/json/mapping.hpp"
#include "story/story_snapshot.hpp"

namespace orr {

std::string write_story_snapshot_json(const story::StorySnapshot& snapshot);
Result<story::StorySnapshot> read_story_snapshot_json(std::string_view text);

}  // namespace orr

template <>
struct orr::json::Record<orr::story::SequenceSave> {
    static constexpr std::string_view name = "SequenceSave";
    static constexpr auto fields = std::tuple{
        required("repeat", &orr::story::SequenceSave::repeat),
        required("id", &orr::story::SequenceSave::id),
        optional("hint", &orr::story::SequenceSave::hint),
    };
};

template <>
struct orr::json::Record<orr::story::StorySnapshot> {
    static constexpr std::string_view name = "Snapshot";
    static constexpr auto fields = std::tuple{
        required("seen", &orr::story::StorySnapshot::seen),
        required("queue", &orr::story::StorySnapshot::queue),
        optional("current", &orr::story::StorySnapshot::current),
        optional("exit", &orr::story::StorySnapshot::exit),
        required("completed", &orr::story::StorySnapshot::completed),
        required("finished", &orr::story::StorySnapshot::finished),
    };
};
