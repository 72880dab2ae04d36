// An optional timing profile of the game loop: named zones record how long
// they took, and a frame-limited run writes the median and 95th percentile of
// each zone as JSON. Switched on by ORRIMOND_FRAME_PROFILE, whose value names
// the report's folder.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/error.hpp"

namespace orr {

inline constexpr std::string_view FRAME_PROFILE_ENV = "ORRIMOND_FRAME_PROFILE";
inline constexpr std::size_t PROFILE_ZONE_CAPACITY = 10000;
// The first samples of each zone are start-up, not play.
inline constexpr std::size_t PROFILE_WARM_UP_SAMPLES = 30;

// Whether the variable is present (any value, empty too); fixed at first use.
bool frame_profile_enabled();

using ProfileClock = std::chrono::steady_clock;

// A zone in progress. It records exactly one sample when it closes, however
// its stretch ends; with the profile off it holds no start and records nothing.
class ProfileZone {
public:
    ProfileZone(std::string_view name, std::optional<ProfileClock::time_point> start) : name_(name), start_(start) {}
    ProfileZone(ProfileZone&& other) noexcept : name_(other.name_), start_(std::exchange(other.start_, std::nullopt)) {}
    ProfileZone& operator=(ProfileZone&&) = delete;
    ProfileZone(const ProfileZone&) = delete;
    ProfileZone& operator=(const ProfileZone&) = delete;
    ~ProfileZone() { close(); }

    std::string_view name() const { return name_; }
    bool running() const { return start_.has_value(); }
    void close();

private:
    std::string_view name_;
    std::optional<ProfileClock::time_point> start_;
};

// `name` must outlive the zone: zone names are fixed texts.
ProfileZone open_profile_zone(std::string_view name);
void close_profile_zone(ProfileZone zone);
// Appends a sample in milliseconds unless the zone already holds the cap.
void profile_zone(std::string_view name, double milliseconds);

// Milliseconds from `start` to `now`; 0 when `start` lies after `now`.
double elapsed_milliseconds(ProfileClock::time_point start, ProfileClock::time_point now);

// Zone name -> samples in milliseconds, ordered by the bytes of the name.
using ProfileSamples = std::map<std::string, std::vector<double>, std::less<>>;
// The calling thread's store.
const ProfileSamples& profile_samples();

// The report's JSON text over `samples`.
std::string frame_profile_report(const ProfileSamples& samples);

// Writes "<folder>/<report_name>.json" (the folder is created when missing).
// The name must be one plain file name: no separators, no "." or "..".
Result<void> write_frame_profile_to(const std::string& folder, std::string_view report_name,
                                    const ProfileSamples& samples);
// Nothing when the profile is off; else the calling thread's report into the
// variable's folder.
Result<void> write_frame_profile(std::string_view report_name);

}  // namespace orr
