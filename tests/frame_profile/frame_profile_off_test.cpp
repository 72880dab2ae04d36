// The frame profile with its variable absent: zones record nothing and no
// report is written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "frame_profile/frame_profile.hpp"

namespace orr {
namespace {

const bool PROFILE_SWITCHED_OFF = (::unsetenv("ORRIMOND_FRAME_PROFILE"), true);

TEST(FrameProfileOff, RecordsAndWritesNothing) {
    ASSERT_TRUE(PROFILE_SWITCHED_OFF);
    EXPECT_FALSE(frame_profile_enabled());
    {
        ProfileZone zone = open_profile_zone("frame_cpu");
        EXPECT_FALSE(zone.running());
    }
    EXPECT_TRUE(profile_samples().empty());
    // Set later, the variable changes nothing: the flag is fixed for the process.
    ::setenv("ORRIMOND_FRAME_PROFILE", "", 1);
    EXPECT_FALSE(frame_profile_enabled());
    EXPECT_TRUE(write_frame_profile("off-report"));
    EXPECT_FALSE(std::filesystem::exists("off-report.json"));
    ::unsetenv("ORRIMOND_FRAME_PROFILE");
}

}  // namespace
}  // namespace orr
