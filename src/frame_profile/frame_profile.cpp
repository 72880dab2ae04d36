#include "frame_profile/frame_profile.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "core/file_io.hpp"
#include "core/json/writer.hpp"

namespace orr {

namespace {

thread_local ProfileSamples samples_of_this_thread;

Error system_error(const std::string& what, int code) {
    return Error(std::generic_category().message(code)).context(what);
}

// Map names come from the pack and must not steer the report elsewhere.
Result<void> check_report_name(std::string_view name) {
    if (!is_plain_file_name(name)) return Error("Invalid frame profile report name: " + std::string(name));
    return ok();
}

}  // namespace

bool frame_profile_enabled() {
    static const bool enabled = std::getenv(std::string(FRAME_PROFILE_ENV).c_str()) != nullptr;
    return enabled;
}

void ProfileZone::close() {
    if (!start_) return;
    const ProfileClock::time_point start = *start_;
    start_.reset();
    profile_zone(name_, elapsed_milliseconds(start, ProfileClock::now()));
}

ProfileZone open_profile_zone(std::string_view name) {
    if (!frame_profile_enabled()) return ProfileZone(name, std::nullopt);
    return ProfileZone(name, ProfileClock::now());
}

void close_profile_zone(ProfileZone zone) { zone.close(); }

void profile_zone(std::string_view name, double milliseconds) {
    auto found = samples_of_this_thread.find(name);
    if (found == samples_of_this_thread.end()) {
        found = samples_of_this_thread.emplace(std::string(name), std::vector<double>{}).first;
    }
    if (found->second.size() < PROFILE_ZONE_CAPACITY) found->second.push_back(milliseconds);
}

double elapsed_milliseconds(ProfileClock::time_point start, ProfileClock::time_point now) {
    if (start > now) return 0.0;
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(now - start).count();
    const auto seconds = nanoseconds / 1'000'000'000;
    const auto rest = nanoseconds % 1'000'000'000;
    return (static_cast<double>(seconds) + static_cast<double>(rest) / 1'000'000'000.0) * 1000.0;
}

const ProfileSamples& profile_samples() { return samples_of_this_thread; }

std::string frame_profile_report(const ProfileSamples& samples) {
    std::string out;
    json::Writer w(out, "  ");
    w.begin_object();
    for (const auto& [name, recorded] : samples) {
        std::vector<double> kept;
        if (recorded.size() > PROFILE_WARM_UP_SAMPLES) {
            kept.assign(recorded.begin() + PROFILE_WARM_UP_SAMPLES, recorded.end());
        }
        std::sort(kept.begin(), kept.end());
        const std::size_t m = kept.size();
        w.key(name);
        w.begin_object();
        w.key("median_ms");
        if (m == 0) w.null();
        else w.f64(kept[m / 2]);
        w.key("p95_ms");
        if (m == 0) w.null();
        else w.f64(kept[m * 95 / 100]);
        w.key("samples");
        w.u64(m);
        w.end_object();
    }
    w.end_object();
    return out;
}

Result<void> write_frame_profile_to(const std::string& folder, std::string_view report_name,
                                    const ProfileSamples& samples) {
    TRY(check_report_name(report_name));
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) return Error(ec.message()).context("Cannot create " + folder);
    }
    const std::filesystem::path path = std::filesystem::path(folder) / (std::string(report_name) + ".json");
    const std::string text = frame_profile_report(samples);
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "wb"));
    if (!file) return system_error("Cannot create " + path.string(), errno);
    if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size() || std::fflush(file.get()) != 0) {
        return system_error("Cannot write " + path.string(), errno);
    }
    if (std::fclose(file.release()) != 0) return system_error("Cannot write " + path.string(), errno);
    return ok();
}

Result<void> write_frame_profile(std::string_view report_name) {
    if (!frame_profile_enabled()) return ok();
    const char* folder = std::getenv(std::string(FRAME_PROFILE_ENV).c_str());
    return write_frame_profile_to(folder ? folder : "", report_name, samples_of_this_thread);
}

}  // namespace orr
