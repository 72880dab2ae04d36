// The session with the pack's menus: the front end before any level, the
// pause menu's Save through the load/save page, and the co-op stand-in.
#include <gtest/gtest.h>

#include <filesystem>

#include "session_fixture.hpp"
#include "viewer/frame.hpp"

namespace orr {
namespace {

namespace keys = platform::keys;

const std::string MENU_MANIFEST = test::TWO_MAP_MANIFEST +
                                  "font asrafel DejaVuSans-Bold.ttf 12\n"
                                  "font verdana-12 DejaVuSans.ttf 10\n"
                                  "font courier-14 DejaVuSansMono.ttf 10\n"
                                  "texture ui/dialog/leftframe.tga solid 32 32 120,90,50\n"
                                  "texture ui/dialog/rightframe.tga solid 32 32 120,90,50\n"
                                  "texture gfx/2d/talkmenu.tga solid 16 16 150,115,60\n"
                                  "texture ui/buttons/plaque.tga solid 32 16 140,110,70\n"
                                  "texture ui/buttons/plaque_hover.tga solid 32 16 220,180,110\n"
                                  "texture gfx/2d/backtile.tga solid 16 16 40,36,48\n"
                                  "texture ui/pausewatch/pausewatch.tga solid 16 16 200,190,150\n"
                                  "texture gfx/2d/mouse_arrow.tga solid 16 24 255,255,255\n"
                                  "texture ui/control/hslider_next.tga solid 16 16 180,160,120\n"
                                  "menu-assets\n";

class SessionMenuTest : public test::SessionTest {
protected:
    Result<std::vector<fixturepack::BuiltArchive>> pack_archives() override {
        return fixturepack::build_pack(MENU_MANIFEST, "menu manifest", ORR_FIXTURE_ROOT);
    }
    // One key a frame, two frames apart, from `first` on.
    void keys_from(std::uint64_t first, std::vector<platform::KeyCode> codes) {
        for (std::size_t i = 0; i < codes.size(); ++i) {
            scripted[first + 2 * i] = {platform::KeyDown{codes[i]}, platform::KeyUp{codes[i]}};
        }
    }
};

TEST_F(SessionMenuTest, TheFrontEndQuitsBeforeAnyLevelExists) {
    options.map_given = false;
    // Quit is the fourth item; its page's "quit" button ends the program.
    keys_from(4, {keys::DOWN, keys::DOWN, keys::DOWN, keys::ENTER, keys::ENTER});
    auto r = run(60);
    ASSERT_TRUE(r.has_value()) << r.error().full();
    EXPECT_TRUE(steps.empty());  // no game frame ran
    EXPECT_TRUE(ends.empty());
    EXPECT_LT(resumes, 60u);
}

TEST_F(SessionMenuTest, CoopAndChaptersReturnToTheFrontEnd) {
    options.map_given = false;
    // C leaves for the co-op stand-in and comes back; Tab opens the chapters,
    // Escape goes back; then a close request ends the front end.
    keys_from(4, {'C', keys::TAB, keys::ESCAPE});
    closes.push_back(16);
    auto r = run(60);
    ASSERT_TRUE(r.has_value()) << r.error().full();
    EXPECT_TRUE(steps.empty());
    EXPECT_LT(resumes, 30u);
}

TEST_F(SessionMenuTest, SavingToTheSecondSlotThroughThePauseMenu) {
    options.frames = 3;
    options.saves_dir = (std::filesystem::current_path() / "saves").string();
    options.saves_given = true;
    scripted[3] = {platform::KeyDown{keys::ESCAPE}, platform::KeyUp{keys::ESCAPE}};
    // Main: Load Game; the load/save page: select slot 2, then down to Save.
    std::vector<platform::KeyCode> codes{keys::DOWN, keys::ENTER, keys::DOWN, keys::ENTER};
    for (int i = 0; i < 6; ++i) codes.push_back(keys::DOWN);
    codes.push_back(keys::ENTER);
    codes.push_back(keys::ESCAPE);
    codes.push_back(keys::ESCAPE);
    keys_from(6, codes);
    auto r = run(200);
    ASSERT_TRUE(r.has_value()) << r.error().full();
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(options.saves_dir) / "slot2.json"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(options.saves_dir) / "slot1.json"));
    ASSERT_FALSE(ends.empty());
    EXPECT_FALSE(ends.back().paused);
}

}  // namespace
}  // namespace orr
