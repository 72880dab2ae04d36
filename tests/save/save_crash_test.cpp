// Crash safety of the slot writer: a writer ended at any step of the file
// replacement, or killed at a random moment, leaves a slot that loads the old
// or the new game and never a bad backup.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "save/save_file.hpp"
#include "save/save_guards.hpp"
#include "save_fixture.hpp"

namespace orr::save {
namespace {

using testing::minimal_game;
using testing::ScratchFolder;
using testing::store_in;

Game game_number(std::uint64_t n) {
    Game g = minimal_game();
    g.player.jumps = n;
    // Some bulk, so that a write takes more than one system call.
    g.campaign.levels["testmap$first"].npcs = json::Value(json::Array(2000, json::Value(std::string(200, 'n'))));
    return g;
}

// The slot loads a game numbered within [lo, hi]; a backup present is good.
void expect_sound_slot(const SaveStore& store, std::uint64_t lo, std::uint64_t hi, const std::string& when) {
    const Result<LoadedSave> loaded = load_save_slot(store, SaveSlot::Slot1);
    ASSERT_TRUE(loaded) << when << ": " << loaded.error().full();
    EXPECT_FALSE(loaded->from_backup) << when;
    EXPECT_GE(loaded->game.player.jumps, lo) << when;
    EXPECT_LE(loaded->game.player.jumps, hi) << when;
    const auto backup = save_path_for_slot(store.folder, SaveSlot::Slot1, true);
    if (std::filesystem::exists(backup)) {
        const Result<std::string> bytes = read_save_file_limited(backup);
        ASSERT_TRUE(bytes) << when;
        EXPECT_TRUE(parse_and_verify_save(store, *bytes)) << when << ": bad backup";
    }
}

TEST(SaveCrash, EndedAtEveryStepOfBothWrites) {
    ScratchFolder dir;
    const SaveStore store = store_in(dir.path());
    ASSERT_TRUE(save_game_to_slot_at(store, SaveSlot::Slot1, game_number(0), std::nullopt, 1));
    std::uint64_t current = 0;
    const WriteStep steps[] = {WriteStep::PartialWrite, WriteStep::BeforeFlush, WriteStep::BeforeRename,
                               WriteStep::AfterRename};
    // Write 0 is the backup of the present slot file, write 1 the slot file.
    for (int call = 0; call < 2; ++call) {
        for (WriteStep step : steps) {
            const std::uint64_t next = current + 1;
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                arm_write_fault(call, step);
                (void)save_game_to_slot_at(store, SaveSlot::Slot1, game_number(next), std::nullopt, next + 1);
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), FAULT_EXIT_STATUS) << "the seam was not reached";
            const std::string when = "write " + std::to_string(call) + " step " + std::to_string(int(step));
            expect_sound_slot(store, current, next, when);
            const Result<LoadedSave> loaded = load_save_slot(store, SaveSlot::Slot1);
            ASSERT_TRUE(loaded);
            // Only a completed rename of the slot file makes the new game.
            const bool replaced = call == 1 && step == WriteStep::AfterRename;
            EXPECT_EQ(loaded->game.player.jumps, replaced ? next : current) << when;
            current = loaded->game.player.jumps;
        }
    }
}

TEST(SaveCrash, KilledAtRandomMoments) {
    ScratchFolder dir;
    const SaveStore store = store_in(dir.path());
    ASSERT_TRUE(save_game_to_slot_at(store, SaveSlot::Slot1, game_number(0), std::nullopt, 1));
    std::mt19937 random(21);
    std::uint64_t confirmed = 0;
    for (int kill = 0; kill < 60; ++kill) {
        const std::uint64_t first = confirmed + 1;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (std::uint64_t n = first;; ++n) {
                (void)save_game_to_slot_at(store, SaveSlot::Slot1, game_number(n), std::nullopt, n + 1);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const std::string when = "kill " + std::to_string(kill);
        expect_sound_slot(store, confirmed, std::numeric_limits<std::uint64_t>::max(), when);
        if (const Result<LoadedSave> loaded = load_save_slot(store, SaveSlot::Slot1)) confirmed = loaded->game.player.jumps;
    }
}

}  // namespace
}  // namespace orr::save
