// The usage text documents every built-in option and lists every level check.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "main/mode_options.hpp"
#include "main/usage.hpp"

namespace orr {
namespace {

Result<void> no_check(AssetPack&) { return ok(); }
Task<Result<void>> no_window_check(AssetPack&, platform::Shell&) { co_return ok(); }

constexpr CheckCommand CHECKS_A[] = {
    {SyncCheckEntry{no_check}, "--a-check", "First"},
    {WindowCheckEntry{no_window_check}, "--wchess1-coop-route-check-long-one", "Second"},
};
constexpr CheckCommand CHECKS_B[] = {{SyncCheckEntry{no_check}, "--b-check", "Third"}};
const LevelModule MODULES[] = {{.map = "a", .checks = CHECKS_A}, {.map = "b", .checks = CHECKS_B}};

bool names_option(const std::string& text, std::string_view option) {
    // The option as a whole word: not followed by more of an option name.
    std::size_t at = 0;
    while ((at = text.find(option, at)) != std::string::npos) {
        const std::size_t end = at + option.size();
        const bool starts = at == 0 || text[at - 1] == ' ' || text[at - 1] == '\n';
        const bool ends = end == text.size() || !(std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-');
        if (starts && ends) return true;
        at = end;
    }
    return false;
}

TEST(Usage, NamesEveryBuiltInOption) {
    const std::string text = usage_text({});
    std::vector<std::string_view> options(MODE_OPTIONS.begin(), MODE_OPTIONS.end());
    for (std::string_view value_or_flag :
         {"--map", "--entry", "--data", "--save-dir", "--profile", "--load", "--difficulty", "--frames", "--capture",
          "--audio-capture", "--start-at", "--movie", "--story-preview", "--registry-record", "--registry-baseline",
          "--campaign-from", "--campaign-to", "--campaign-expect", "--campaign-log", "--coop-host", "--coop-join",
          "--coop-route-driver", "--coop-death-check", "--coop-scene-check", "--coop-delay-ms", "--coop-jitter-ms",
          "--new-game", "--fly", "--no-audio", "--hud-preview", "--weapon-preview", "--npc-preview",
          "--combat-preview", "--larva-preview", "--shelf-preview", "--campaign-skip-cinematics",
          "--campaign-strict", "--campaign-allow-retry", "--coop-local", "--coop-resume", "--coop-drive",
          "--coop-travel-check", "--coop-checkpoint-check", "-h", "--help"}) {
        options.push_back(value_or_flag);
    }
    EXPECT_EQ(options.size(), 216u);
    for (std::string_view option : options) EXPECT_TRUE(names_option(text, option)) << option;
}

TEST(Usage, LayoutOfTheLevelChecksAndTheClosingSummary) {
    const std::string text = usage_text(MODULES);
    const std::string checks = "  --a-check                          First\n"
                               "  --wchess1-coop-route-check-long-one Second\n"
                               "  --b-check                          Third\n";
    const std::size_t at = text.find(checks);
    ASSERT_NE(at, std::string::npos);
    // 23 feature paragraphs before the checks, 4 paragraphs and the summary after.
    EXPECT_EQ(std::count(text.begin(), text.begin() + at, '\n'), 23);
    EXPECT_LT(at, text.find("Registry: --registry-check"));

    const std::string closing =
        "  --data <base folder>    Folder containing your PK3 files\n"
        "  --map <name>            Level to display; default skool1\n"
        "  --list                 List levels without opening a window\n"
        "  --inspect              Inspect the selected level\n"
        "  --validate-all         Validate every map, collider and FTX image\n"
        "  --physics-check        Run a deterministic walking/jump route (skool1)\n"
        "  --character-check      Validate Zurod mesh and all animation clips\n"
        "  --fly                  Start in free flight instead of walking\n"
        "  --capture <file.png>    Save a screenshot when the frame limit is reached\n"
        "  --frames <count>        Exit after this many frames (for testing)\n"
        "\n";
    const std::size_t summary = text.find(closing);
    ASSERT_NE(summary, std::string::npos);
    // A title line with the product name just before; three control lines and a state line after.
    const std::size_t title = text.rfind('\n', summary - 2) + 1;
    EXPECT_NE(text.substr(title, summary - title).find("Orrimond"), std::string::npos);
    const std::string tail = text.substr(summary + closing.size());
    EXPECT_EQ(std::count(tail.begin(), tail.end(), '\n'), 4);
    EXPECT_TRUE(tail.ends_with("\n"));
    // Without modules there are no check lines at all.
    EXPECT_EQ(usage_text({}).size() + checks.size(), text.size());
}

}  // namespace
}  // namespace orr
