#include "records/story_json.hpp"

namespace orr {

std::string write_story_snapshot_json(const story::StorySnapshot& snapshot) { return json::write(snapshot); }

Result<story::StorySnapshot> read_story_snapshot_json(std::string_view text) {
    return json::read<story::StorySnapshot>(text);
}

}  // namespace orr
