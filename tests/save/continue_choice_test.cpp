// The save to continue from: newest slot, ties to the later slot, the
// campaign-complete marker and the finale checkpoint.
#include <gtest/gtest.h>

#include <fstream>

#include "save/continue_choice.hpp"
#include "save_fixture.hpp"

namespace orr::save {
namespace {

using testing::minimal_game;
using testing::ScratchFolder;
using testing::store_in;

Game numbered(std::uint64_t n) {
    Game g = minimal_game();
    g.player.jumps = n;
    return g;
}

std::uint64_t jumps_of(const ContinueChoice& c) {
    if (const auto* s = std::get_if<SlotChoice>(&c)) return s->save.game.player.jumps;
    if (const auto* f = std::get_if<FinaleChoice>(&c)) return f->save.game.player.jumps;
    return ~0ull;
}

TEST(ContinueChoice, NewestSlotAndTies) {
    ScratchFolder dir;
    const SaveStore store = store_in(dir.path());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(choose_save_to_continue(store)));
    ASSERT_TRUE(save_game_to_slot_at(store, SaveSlot::Slot4, numbered(4), std::nullopt, 900));
    ASSERT_TRUE(save_game_to_slot_at(store, SaveSlot::Quick, numbered(0), std::nullopt, 1000));
    ASSERT_TRUE(save_game_to_slot_at(store, SaveSlot::Auto, numbered(1), std::nullopt, 1000));
    ContinueChoice c = choose_save_to_continue(store);
    ASSERT_TRUE(std::holds_alternative<SlotChoice>(c));
    EXPECT_EQ(std::get<SlotChoice>(c).slot, SaveSlot::Auto);
    ASSERT_TRUE(save_game_to_slot_at(store, SaveSlot::Slot1, numbered(2), std::nullopt, 1001));
    EXPECT_EQ(jumps_of(choose_save_to_continue(store)), 2u);
}

TEST(ContinueChoice, Marker) {
    ScratchFolder dir;
    const SaveStore store = store_in(dir.path());
    const SaveStore finale = finale_checkpoint_store(store);
    EXPECT_EQ(finale.folder, dir.path() / "finale-checkpoint");
    ASSERT_TRUE(write_campaign_complete_marker_at(store, 5000));
    {
        std::ifstream in(dir.path() / "campaign-complete.json");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "5000");
    }
    // No slot and no finale checkpoint: none.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(choose_save_to_continue(store)));
    ASSERT_TRUE(save_game_to_slot_at(store, SaveSlot::Slot2, numbered(2), std::nullopt, 4000));
    EXPECT_EQ(jumps_of(choose_save_to_continue(store)), 2u);
    ASSERT_TRUE(save_game_to_slot_at(finale, SaveSlot::Auto, numbered(9), std::nullopt, 3000));
    ContinueChoice c = choose_save_to_continue(store);
    ASSERT_TRUE(std::holds_alternative<FinaleChoice>(c));
    EXPECT_EQ(std::get<FinaleChoice>(c).save.game.current, "qlair$first");
    EXPECT_EQ(jumps_of(c), 9u);
    // Play went on after the campaign was finished.
    ASSERT_TRUE(save_game_to_slot_at(store, SaveSlot::Slot3, numbered(3), std::nullopt, 6000));
    EXPECT_EQ(jumps_of(choose_save_to_continue(store)), 3u);
    for (const char* bad : {"abc", "\"7000\"", "-1"}) {
        std::ofstream(dir.path() / "campaign-complete.json") << bad;
        ASSERT_TRUE(save_game_to_slot_at(store, SaveSlot::Slot3, numbered(3), std::nullopt, 1));
        // The marker is ignored: the newest slot (slot2 at 4000) wins.
        EXPECT_EQ(jumps_of(choose_save_to_continue(store)), 2u) << bad;
    }
}

}  // namespace
}  // namespace orr::save
