#include "menu/save_screen/save_screen.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "audio/sound_manager.hpp"
#include "menu/menu_draw.hpp"
#include "menu/menu_set.hpp"
#include "menu/slot_summaries.hpp"
#include "platform/headless.hpp"

namespace orr {
namespace {

namespace fs = std::filesystem;

TEST(SaveScreen, DateTexts) {
    struct Case {
        std::uint64_t ms;
        std::string text;
    };
    const std::vector<Case> cases{
        {1700000000000, "14 Nov 2023  22:13 UTC"},
        {0, "1 Jan 1970  00:00 UTC"},
        {951782400000, "29 Feb 2000  00:00 UTC"},
        {253402300799000, "31 Dec 9999  23:59 UTC"},
        {std::uint64_t{253402300799000} + 86400000ull * 400, "31 Dec 9999  23:59 UTC"},
    };
    for (const Case& c : cases) EXPECT_EQ(save_date_text(c.ms), c.text) << c.ms;
}

class SaveFolder : public ::testing::Test {
protected:
    fs::path folder = fs::temp_directory_path() / ("orr-i26-saves-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    void touch(const std::string& name) { std::ofstream(folder / name) << "x"; }
};

TEST_F(SaveFolder, SlotFilesAreRegularFilesOrTheirBackups) {
    touch("slot2.previous.json");
    fs::create_directory(folder / "slot1.json");
    touch("target.json");
    fs::create_symlink(folder / "target.json", folder / "slot3.json");
    EXPECT_TRUE(save_slot_exists(folder, save::SaveSlot::Slot2));
    EXPECT_FALSE(save_slot_exists(folder, save::SaveSlot::Slot1));
    EXPECT_FALSE(save_slot_exists(folder, save::SaveSlot::Slot3));
    EXPECT_FALSE(save_slot_exists(folder, save::SaveSlot::Quick));
}

TEST_F(SaveFolder, SummariesOfEmptyAndUnreadableSlots) {
    touch("quick.json");  // exists but is no save
    save::SaveStore store{folder, "pack", {}};
    MenuSet set;
    platform::NullGpu gpu;
    refresh_save_slots(set, gpu, &store);
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Slot 1", "Empty slot"}, {"Slot 2", "Empty slot"},      {"Slot 3", "Empty slot"},
        {"Slot 4", "Empty slot"}, {"Quick save", "Unreadable save"}, {"Automatic save", "Empty slot"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(set.slots[i].date, expected[i].first);
        EXPECT_EQ(set.slots[i].map, expected[i].second);
        EXPECT_FALSE(set.slots[i].read);
        EXPECT_FALSE(set.slots[i].preview);
    }
}

TEST(SaveScreen, FilmFlickerStaysBetweenItsBounds) {
    for (double t : {0.0, 0.05, 0.1, 1.23, 1e9, -5.0}) {
        const float a = save_film_brightness(t);
        EXPECT_GE(a, 0.6f);
        EXPECT_LE(a, 1.0f);
    }
    EXPECT_EQ(save_film_brightness(0.0), save_film_brightness(0.09));
    EXPECT_FLOAT_EQ(save_film_brightness(0.0), 0.6f + 0.4f * static_cast<float>(1013904223u >> 16) / 65535.0f);
}

TEST(SaveScreen, TheSlideClosesSwitchesAndOpens) {
    MenuSet set;
    SaveSlide& slide = set.save_screen.slide;
    slide = {1, 1, 0.0, true};
    struct Case {
        double now;
        float opening;
        std::size_t slot;
    };
    for (const Case& c : {Case{0.09, 0.5f, 1}, Case{0.5, 1.0f, 1}}) {
        const SlideView v = slide_view(set, c.now);
        EXPECT_NEAR(v.opening, c.opening, 1e-5f);
        EXPECT_EQ(v.slot, c.slot);
    }
    slide = {1, 4, 0.0, false};
    for (const Case& c : {Case{0.09, 0.5f, 1}, Case{0.3, 0.0f, 1}, Case{0.35, 0.0f, 4}, Case{0.59, 0.5f, 4},
                          Case{0.68, 1.0f, 4}}) {
        const SlideView v = slide_view(set, c.now);
        EXPECT_NEAR(v.opening, c.opening, 1e-4f) << c.now;
        EXPECT_EQ(v.slot, c.slot) << c.now;
    }
}

TEST(SaveScreen, MenuSoundsWithoutOutputPlayNothing) {
    SaveScreenAssets screen;
    screen.sounds[0] = std::make_shared<const std::string>("not a sound");
    audio::SoundManager silent;
    for (int i = 0; i < 6; ++i) play_menu_sound(screen, silent, 0);
    EXPECT_TRUE(screen.playing.empty());
}

}  // namespace
}  // namespace orr
