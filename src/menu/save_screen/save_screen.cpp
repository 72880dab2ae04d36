#include "menu/save_screen/save_screen.hpp"

#include <algorithm>
#include <cmath>
#include <system_error>

#include <fmt/format.h>

#include "assets/asset_pack.hpp"
#include "audio/voices.hpp"
#include "core/float.hpp"
#include "core/std_output.hpp"

namespace orr {

Result<SaveScreenAssets> load_save_screen_assets(AssetPack& pack, const FilmFrameLoader& load_frame) {
    SaveScreenAssets screen;
    for (std::size_t n = SAVE_FILM_FRAME_FIRST; n <= SAVE_FILM_FRAME_LAST; ++n)
        screen.film_frames.push_back(TRY(load_frame(n)));
    for (std::size_t i = 0; i < MENU_SOUND_PATHS.size(); ++i) {
        const std::vector<std::uint8_t> bytes = TRY(read_asset_bytes(pack, MENU_SOUND_PATHS[i]));
        screen.sounds[i] = std::make_shared<const std::string>(bytes.begin(), bytes.end());
    }
    return screen;
}

bool save_slot_exists(const std::filesystem::path& folder, save::SaveSlot slot) {
    for (bool backup : {false, true}) {
        std::error_code ec;
        const auto status = std::filesystem::symlink_status(save::save_path_for_slot(folder, slot, backup), ec);
        if (!ec && std::filesystem::is_regular_file(status)) return true;
    }
    return false;
}

std::string save_date_text(std::uint64_t milliseconds) {
    static constexpr std::array<std::string_view, 12> MONTHS{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::uint64_t days = std::min<std::uint64_t>(milliseconds / 86400000, 2932896);
    // Civil date from days since 1970-01-01 (proleptic Gregorian).
    const std::int64_t z = static_cast<std::int64_t>(days) + 719468;
    const std::int64_t era = z / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    const std::uint64_t hour = (milliseconds / 3600000) % 24;
    const std::uint64_t minute = (milliseconds / 60000) % 60;
    return fmt::format("{} {} {}  {:02}:{:02} UTC", day, MONTHS[static_cast<std::size_t>(month - 1)], year, hour,
                       minute);
}

void play_menu_sound(SaveScreenAssets& screen, audio::SoundManager& manager, std::size_t index) {
    if (index >= screen.sounds.size() || !screen.sounds[index]) return;
    Result<std::optional<audio::Voice>> started = audio::play_sound_bytes(manager, screen.sounds[index]);
    if (!started) {
        report_line(StdStream::Err, fmt::format("{}\n", started.error().full()));
        return;
    }
    if (!*started) return;
    screen.playing.push_back(std::move(**started));
    if (screen.playing.size() > MAX_PLAYING_MENU_SOUNDS) {
        screen.playing.front().stop();
        screen.playing.erase(screen.playing.begin());
    }
}

void stop_menu_sounds(SaveScreenAssets& screen) {
    for (audio::Voice& voice : screen.playing) voice.stop();
    screen.playing.clear();
}

float save_film_brightness(double seconds) {
    const std::uint64_t n = saturating_cast<std::uint64_t>(std::floor(std::max(seconds, 0.0) * 10.0));
    const std::uint32_t low = static_cast<std::uint32_t>(n);
    const std::uint32_t noise = (low * 1664525u + 1013904223u) >> 16;
    return 0.6f + 0.4f * (static_cast<float>(noise) / 65535.0f);
}

void draw_save_film(platform::Gpu& gpu, const SaveScreenAssets& screen, const TextTransform& transform,
                    const platform::Rect& rect, double seconds) {
    if (screen.film_frames.empty()) return;
    const std::uint64_t n = saturating_cast<std::uint64_t>(std::floor(std::max(seconds, 0.0) * 10.0));
    const platform::Texture& frame = screen.film_frames[n % screen.film_frames.size()];
    platform::QuadDraw quad;
    quad.texture = &frame;
    quad.dest = {transform.origin.x + transform.scale * rect.x, transform.origin.y + transform.scale * rect.y,
                 transform.scale * rect.w, transform.scale * rect.h};
    quad.tint = {1.0f, 1.0f, 1.0f, save_film_brightness(seconds)};
    gpu.draw_quad(quad);
}

}  // namespace orr
