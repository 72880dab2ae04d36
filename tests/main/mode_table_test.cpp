// The synchronous mode table: complete, unambiguous, and each row's entry
// called with the values its argument form names.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>

#include "main/mode_options.hpp"
#include "main/mode_table.hpp"

namespace orr {
namespace {

TEST(ModeTable, ModeOptionsReachOneRowOrWindowNameEach) {
    std::map<std::string, int> uses;
    for (const SyncMode& mode : SYNC_MODES) ++uses[std::string(mode.name)];
    for (std::string_view name : WINDOW_MODES) ++uses[std::string(name)];
    ++uses["campaign-playtest"];
    for (const auto& [name, count] : uses) EXPECT_EQ(count, 1) << name << " is listed more than once";

    std::set<std::string> reached;
    for (std::string_view option : MODE_OPTIONS) {
        const std::optional<std::string> mode = mode_for_option(option);
        ASSERT_TRUE(mode) << option;
        EXPECT_TRUE(uses.contains(*mode)) << option << " selects " << *mode << ", which nothing runs";
        EXPECT_TRUE(reached.insert(*mode).second) << *mode << " is selected by two options";
    }
    // Nothing is listed that no option selects.
    EXPECT_EQ(reached.size(), uses.size());
    EXPECT_FALSE(find_sync_mode("story-movie"));
    EXPECT_FALSE(find_sync_mode("view"));
    EXPECT_FALSE(find_sync_mode("render"));
}

TEST(ModeTable, RowsAreConsistent) {
    for (const SyncMode& mode : SYNC_MODES) {
        EXPECT_EQ(find_sync_mode(mode.name), &mode);
        if (mode.entry.index() != 0) {
            EXPECT_EQ(mode.entry.index(), 1 + static_cast<std::size_t>(mode.arguments)) << mode.name;
        }
        if (mode.arguments == ModeArguments::DifficultyAndTrue) {
            EXPECT_TRUE(mode.flag) << mode.name;
        }
        if (mode.arguments != ModeArguments::Flag && mode.arguments != ModeArguments::DifficultyAndTrue) {
            EXPECT_FALSE(mode.flag) << mode.name;
        }
    }
    struct Expected {
        std::string_view name;
        ModeOwner owner;
        ModeArguments arguments;
        bool flag;
        bool built;
    };
    const Expected rows[] = {
        {"list", ModeOwner::StartUp, ModeArguments::Pack, false, true},
        {"validate", ModeOwner::StartUp, ModeArguments::Pack, false, true},
        {"inspect", ModeOwner::StartUp, ModeArguments::MapName, false, true},
        {"physics", ModeOwner::StartUp, ModeArguments::MapName, false, true},
        {"school2-route", ModeOwner::StartUp, ModeArguments::Pack, false, false},
        {"school-return-chain", ModeOwner::StartUp, ModeArguments::Pack, false, false},
        {"campaign-route", ModeOwner::SavesAndCampaign, ModeArguments::DifficultyAndCampaign, false, false},
        {"campaign-legs", ModeOwner::RouteDriver, ModeArguments::DifficultyAndTrue, true, false},
        {"registry", ModeOwner::SaveChecks, ModeArguments::RegistryFiles, false, false},
        {"audio-test", ModeOwner::RenderChecks, ModeArguments::MapName, false, false},
        {"pandemonium-route", ModeOwner::RouteDriver, ModeArguments::Flag, false, false},
        {"pandemonium-skip-route", ModeOwner::RouteDriver, ModeArguments::Flag, true, false},
        {"school-route", ModeOwner::RouteDriver, ModeArguments::Flag, false, false},
        {"school-secret", ModeOwner::RouteDriver, ModeArguments::Flag, true, false},
        {"wildlife-save-read", ModeOwner::NpcChecks, ModeArguments::Flag, true, false},
        {"wildlife-save-write", ModeOwner::NpcChecks, ModeArguments::Flag, false, false},
        {"potears1-route", ModeOwner::PoolChecks, ModeArguments::Flag, false, false},
        {"potears1-skip-route", ModeOwner::PoolChecks, ModeArguments::Flag, true, false},
        {"facial", ModeOwner::AssetPack, ModeArguments::Pack, false, false},
        {"gym", ModeOwner::SchoolChecks, ModeArguments::Pack, false, false},
    };
    for (const Expected& e : rows) {
        const SyncMode* mode = find_sync_mode(e.name);
        ASSERT_TRUE(mode) << e.name;
        EXPECT_EQ(mode->owner, e.owner) << e.name;
        EXPECT_EQ(mode->arguments, e.arguments) << e.name;
        EXPECT_EQ(mode->flag, e.flag) << e.name;
        EXPECT_EQ(mode->entry.index() != 0, e.built) << e.name;
    }
}

// What a fake entry was given; entries are plain function pointers.
struct Seen {
    std::string call;
};
Seen seen;

Result<void> fake_pack(AssetPack&) {
    seen.call = "pack";
    return ok();
}
Result<void> fake_campaign(AssetPack&, Difficulty d, const CampaignOptions& c) {
    seen.call = "campaign " + std::to_string(static_cast<int>(d)) + " " + c.from.value_or("-") + " " +
                c.to.value_or("-") + " " + c.expect.value_or("-") + " " + c.log.value_or("-") + " " +
                std::to_string(c.skip_cinematics) + std::to_string(c.strict) + std::to_string(c.allow_retry);
    return ok();
}
Result<void> fake_registry(AssetPack&, const std::optional<std::string>& record,
                           const std::optional<std::string>& baseline) {
    seen.call = "registry " + record.value_or("-") + " " + baseline.value_or("-");
    return ok();
}
Result<void> fake_difficulty_flag(AssetPack&, Difficulty d, bool flag) {
    seen.call = "difficulty " + std::to_string(static_cast<int>(d)) + " " + std::to_string(flag);
    return ok();
}
Result<void> fake_flag(AssetPack&, bool flag) {
    seen.call = "flag " + std::to_string(flag);
    return Error("flag failed");
}
Result<void> fake_map(AssetPack&, std::string_view map) {
    seen.call = "map " + std::string(map);
    return ok();
}

TEST(ModeTable, EntriesGetTheValuesOfTheirForm) {
    LaunchOptions options;
    options.map = "garden1";
    options.difficulty = Difficulty::Nightmare;
    options.campaign_from = "3";
    options.campaign_to = "skool1$return";
    options.campaign_log = "log.txt";
    options.campaign_strict = true;
    options.registry_record = "rec.json";
    struct Case {
        SyncMode mode;
        const char* call;
        const char* error;  // full text, or empty on success
    };
    const Case cases[] = {
        {{"a", ModeOwner::StartUp, ModeArguments::Pack, false, PackEntry{fake_pack}}, "pack", ""},
        {{"b", ModeOwner::SavesAndCampaign, ModeArguments::DifficultyAndCampaign, false, CampaignEntry{fake_campaign}},
         "campaign 3 3 skool1$return - log.txt 010", ""},
        {{"c", ModeOwner::SaveChecks, ModeArguments::RegistryFiles, false, RegistryEntry{fake_registry}},
         "registry rec.json -", ""},
        {{"d", ModeOwner::RouteDriver, ModeArguments::DifficultyAndTrue, true, DifficultyFlagEntry{fake_difficulty_flag}},
         "difficulty 3 1", ""},
        {{"e", ModeOwner::RouteDriver, ModeArguments::Flag, true, FlagEntry{fake_flag}}, "flag 1", "flag failed"},
        {{"f", ModeOwner::RouteDriver, ModeArguments::Flag, false, FlagEntry{fake_flag}}, "flag 0", "flag failed"},
        {{"g", ModeOwner::RenderChecks, ModeArguments::MapName, false, MapEntry{fake_map}}, "map garden1", ""},
        {{"not-here", ModeOwner::NpcChecks, ModeArguments::Pack, false, std::monostate{}}, "",
         "Mode not-here is not built yet"},
    };
    AssetPack pack;
    for (const Case& c : cases) {
        seen = {};
        Result<void> r = run_sync_mode(c.mode, pack, options);
        EXPECT_EQ(seen.call, c.call) << c.mode.name;
        EXPECT_EQ(r ? std::string() : r.error().full(), c.error) << c.mode.name;
    }
}

}  // namespace
}  // namespace orr
