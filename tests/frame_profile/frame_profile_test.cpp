// The frame profile switched on: zones, the sample store and the report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "frame_profile/frame_profile.hpp"

namespace orr {
namespace {

namespace fs = std::filesystem;

const fs::path PROFILE_DIR = fs::temp_directory_path() / ("orr-profile-" + std::to_string(::getpid())) / "deep" / "er";
// Before anything asks whether the profile is on.
const bool PROFILE_SWITCHED_ON = (::setenv("ORRIMOND_FRAME_PROFILE", PROFILE_DIR.c_str(), 1), true);

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

ProfileSamples with(std::string name, std::vector<double> values) {
    ProfileSamples s;
    s[std::move(name)] = std::move(values);
    return s;
}

std::vector<double> warm_up_then(std::vector<double> values) {
    std::vector<double> all(30, 1000.0);
    all.insert(all.end(), values.begin(), values.end());
    return all;
}

TEST(FrameProfileReport, StatisticsAfterTheWarmUp) {
    struct Case {
        const char* what;
        std::vector<double> samples;
        std::string body;
    };
    const Case cases[] = {
        {"30 samples", std::vector<double>(30, 5.0),
         "    \"median_ms\": null,\n    \"p95_ms\": null,\n    \"samples\": 0\n"},
        {"31 samples", warm_up_then({7.25}), "    \"median_ms\": 7.25,\n    \"p95_ms\": 7.25,\n    \"samples\": 1\n"},
        {"1 2 3 4 unsorted", warm_up_then({4.0, 1.0, 3.0, 2.0}),
         "    \"median_ms\": 3.0,\n    \"p95_ms\": 4.0,\n    \"samples\": 4\n"},
        {"twenty", warm_up_then({20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}),
         "    \"median_ms\": 11.0,\n    \"p95_ms\": 20.0,\n    \"samples\": 20\n"},
        {"shortest numbers", warm_up_then({0.1, 0.30000000000000004}),
         "    \"median_ms\": 0.30000000000000004,\n    \"p95_ms\": 0.30000000000000004,\n    \"samples\": 2\n"},
        {"empty zone", {}, "    \"median_ms\": null,\n    \"p95_ms\": null,\n    \"samples\": 0\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frame_profile_report(with("frame_cpu", c.samples)), "{\n  \"frame_cpu\": {\n" + c.body + "  }\n}")
            << c.what;
    }
    // 100 samples after the cut: index 50 and 95.
    std::vector<double> hundred;
    for (int i = 0; i < 100; ++i) hundred.push_back(i);
    const std::string text = frame_profile_report(with("npcs", warm_up_then(hundred)));
    EXPECT_NE(text.find("\"median_ms\": 50.0,\n    \"p95_ms\": 95.0,\n    \"samples\": 100\n"), std::string::npos);
}

TEST(FrameProfileReport, ZonesInByteOrder) {
    ProfileSamples s;
    s["world_draw"] = {};
    s["frame_cpu"] = {};
    s["Zeta"] = {};
    const std::string text = frame_profile_report(s);
    EXPECT_LT(text.find("\"Zeta\""), text.find("\"frame_cpu\""));
    EXPECT_LT(text.find("\"frame_cpu\""), text.find("\"world_draw\""));
    EXPECT_EQ(frame_profile_report({}), "{}");
}

TEST(FrameProfileZones, EveryZoneRecordsOnceAndTheStoreStopsAtTheCap) {
    ASSERT_TRUE(PROFILE_SWITCHED_ON);
    EXPECT_TRUE(frame_profile_enabled());
    auto count = [](std::string_view name) {
        auto found = profile_samples().find(name);
        return found == profile_samples().end() ? std::size_t{0} : found->second.size();
    };
    {
        ProfileZone zone = open_profile_zone("scoped");
        EXPECT_TRUE(zone.running());
        ProfileZone moved = std::move(zone);
        EXPECT_FALSE(zone.running());
    }
    EXPECT_EQ(count("scoped"), 1u);
    close_profile_zone(open_profile_zone("scoped"));
    EXPECT_EQ(count("scoped"), 2u);
    auto early = []() -> Result<void> {
        ProfileZone zone = open_profile_zone("early");
        return Error("left early");
    };
    EXPECT_FALSE(early().has_value());
    EXPECT_EQ(count("early"), 1u);
    EXPECT_GE(profile_samples().find("early")->second.front(), 0.0);

    for (int i = 0; i < 10030; ++i) profile_zone("capped", i);
    EXPECT_EQ(count("capped"), PROFILE_ZONE_CAPACITY);
    EXPECT_EQ(profile_samples().find("capped")->second.back(), 9999.0);
    const std::string text = frame_profile_report(profile_samples());
    EXPECT_NE(text.find("\"samples\": 9970\n"), std::string::npos);

    // Another thread fills its own store.
    std::thread([] { profile_zone("elsewhere", 1.0); }).join();
    EXPECT_EQ(count("elsewhere"), 0u);
}

TEST(FrameProfileZones, ElapsedTime) {
    const auto t0 = ProfileClock::time_point(std::chrono::seconds(100));
    EXPECT_EQ(elapsed_milliseconds(t0, t0 + std::chrono::nanoseconds(2'500'000'000)), 2500.0);
    EXPECT_EQ(elapsed_milliseconds(t0, t0 + std::chrono::microseconds(1)), 0.001);
    EXPECT_EQ(elapsed_milliseconds(t0 + std::chrono::seconds(1), t0), 0.0);
}

TEST(FrameProfileWriting, WritesIntoTheVariablesFolderAndKeepsTheStore) {
    profile_zone("writes", 2.0);
    ASSERT_TRUE(write_frame_profile("demo"));
    const fs::path report = PROFILE_DIR / "demo.json";
    ASSERT_TRUE(fs::exists(report));
    EXPECT_EQ(read(report), frame_profile_report(profile_samples()));
    EXPECT_NE(read(report).find("\"writes\": {\n    \"median_ms\": null,\n    \"p95_ms\": null,\n    \"samples\": 0\n  }"),
              std::string::npos);
    // A second report in the same run holds every sample so far.
    for (int i = 0; i < 31; ++i) profile_zone("writes", 3.0);
    ASSERT_TRUE(write_frame_profile("demo"));
    EXPECT_NE(read(report).find("\"writes\": {\n    \"median_ms\": 3.0,\n    \"p95_ms\": 3.0,\n    \"samples\": 2\n  }"),
              std::string::npos);
    fs::remove_all(PROFILE_DIR.parent_path().parent_path());
}

TEST(FrameProfileWriting, MapNamesNeverLeaveTheFolder) {
    const fs::path dir = fs::temp_directory_path() / ("orr-profile-names-" + std::to_string(::getpid()));
    for (std::string_view bad : {std::string_view(""), std::string_view("."), std::string_view(".."),
                                 std::string_view("../escape"), std::string_view("maps/sub"),
                                 std::string_view("a\\b"), std::string_view("nul\0x", 5), std::string_view("/abs")}) {
        auto r = write_frame_profile_to(dir.string(), bad, {});
        ASSERT_FALSE(r.has_value()) << bad;
        EXPECT_EQ(r.error().full(), "Invalid frame profile report name: " + std::string(bad));
    }
    EXPECT_FALSE(fs::exists(dir / "..json"));
    EXPECT_FALSE(fs::exists(dir.parent_path() / "escape.json"));
    // Dots inside a name are fine.
    ASSERT_TRUE(write_frame_profile_to(dir.string(), "..a", {}));
    EXPECT_EQ(read(dir / "..a.json"), "{}");
    // An empty folder is the working folder.
    const fs::path here = fs::current_path();
    fs::current_path(dir);
    ASSERT_TRUE(write_frame_profile_to("", "here", {}));
    fs::current_path(here);
    EXPECT_EQ(read(dir / "here.json"), "{}");
    // A folder that cannot be made is an error.
    std::ofstream(dir / "file") << "x";
    EXPECT_FALSE(write_frame_profile_to((dir / "file" / "sub").string(), "m", {}).has_value());
    fs::remove_all(dir);
}

}  // namespace
}  // namespace orr
