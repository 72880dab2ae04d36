#include "records/story_json.hpp"

#include <gtest/gtest.h>

namespace orr {
namespace {

TEST(StorySnapshotJson, KeysInOrderAndBackAgain) {
    story::StorySnapshot snapshot;
    snapshot.seen = {"entry", "cheshire_hint"};
    snapshot.queue = {{false, "cheshire_hint", "sound/character/cheshire_cat/h.wav"}, {true, "Torchgnome1_Dialog", {}}};
    snapshot.current = story::SavedCurrent{{false, "entry", {}}, 2, 0.1f};
    snapshot.exit = story::SavedExit{"pandemonium", std::nullopt};
    snapshot.completed = 3;
    snapshot.finished = {"a"};
    const std::string text = write_story_snapshot_json(snapshot);
    EXPECT_EQ(text,
              "{\"seen\":[\"cheshire_hint\",\"entry\"],"
              "\"queue\":[{\"repeat\":false,\"id\":\"cheshire_hint\",\"hint\":\"sound/character/cheshire_cat/h.wav\"},"
              "{\"repeat\":true,\"id\":\"Torchgnome1_Dialog\",\"hint\":null}],"
              "\"current\":[{\"repeat\":false,\"id\":\"entry\",\"hint\":null},2,0.1],"
              "\"exit\":[\"pandemonium\",null],\"completed\":3,\"finished\":[\"a\"]}");
    auto back = read_story_snapshot_json(text);
    ASSERT_TRUE(back) << back.error().full();
    EXPECT_EQ(*back, snapshot);

    story::StorySnapshot empty;
    auto none = read_story_snapshot_json(write_story_snapshot_json(empty));
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, empty);
}

TEST(StorySnapshotJson, MalformedRecordsAreRefused) {
    for (const char* text : {"", "{}", "{\"seen\":[],\"queue\":[],\"current\":[1],\"exit\":null,\"completed\":0,\"finished\":[]}",
                             "{\"seen\":[],\"queue\":[{\"id\":\"x\"}],\"current\":null,\"exit\":null,\"completed\":0,"
                             "\"finished\":[]}",
                             "{\"seen\":[],\"queue\":[],\"current\":null,\"exit\":null,\"completed\":-1,\"finished\":[]}"})
        EXPECT_FALSE(read_story_snapshot_json(text)) << text;
}

}  // namespace
}  // namespace orr
