// The load/save page's shared services: the numbering of the save slots and
// of the six display slots, whether a slot has a file, the date text of a
// save, the page's menu sounds and the flickering film over the big shot.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/mixer.hpp"
#include "core/error.hpp"
#include "platform/gpu.hpp"
#include "save/save_file.hpp"
#include "ui/bitmap_font.hpp"

namespace orr {

struct AssetPack;
namespace audio {
struct SoundManager;
}

inline constexpr std::size_t DISPLAY_SLOT_COUNT = 6;
// Display slots show slot1 to slot4, then quick, then auto.
inline constexpr std::array<save::SaveSlot, DISPLAY_SLOT_COUNT> DISPLAY_SLOTS{
    save::SaveSlot::Slot1, save::SaveSlot::Slot2, save::SaveSlot::Slot3,
    save::SaveSlot::Slot4, save::SaveSlot::Quick, save::SaveSlot::Auto};
inline constexpr std::size_t AUTO_DISPLAY_SLOT = 5;
inline constexpr std::array<std::string_view, 3> MENU_SOUND_PATHS{
    "sound/ui/projector_long.wav", "sound/ui/hover_3.wav", "sound/ui/click_4.wav"};
inline constexpr std::size_t SAVE_FILM_FRAME_FIRST = 2;
inline constexpr std::size_t SAVE_FILM_FRAME_LAST = 6;
inline constexpr std::size_t MAX_PLAYING_MENU_SOUNDS = 4;

// The slide of the big shot's covers.
struct SaveSlide {
    std::size_t shown_before = 0;
    std::size_t shown_now = 0;
    double changed_at = 0.0;
    bool opening = true;
};

struct SaveScreenAssets {
    std::vector<platform::Texture> film_frames;
    std::array<std::shared_ptr<const std::string>, 3> sounds;
    std::vector<audio::Voice> playing;
    SaveSlide slide;
};

// The file "ui/load/sepia1_<n>" of the pack as a texture (see the menu set).
using FilmFrameLoader = std::function<Result<platform::Texture>(std::size_t n)>;
Result<SaveScreenAssets> load_save_screen_assets(AssetPack& pack, const FilmFrameLoader& load_frame);

// The slot's file, else its backup, is a regular file (not a folder or a link).
bool save_slot_exists(const std::filesystem::path& folder, save::SaveSlot slot);

// "14 Nov 2023  22:13 UTC" for milliseconds since 1970.
std::string save_date_text(std::uint64_t milliseconds);

// Starts sound `index`; at most four play, the oldest is stopped. A start
// failure is written to standard error.
void play_menu_sound(SaveScreenAssets& screen, audio::SoundManager& manager, std::size_t index);
// Stops and drops every playing menu sound.
void stop_menu_sounds(SaveScreenAssets& screen);

// The film frame's brightness at time t: a flicker between 0.6 and 1.
float save_film_brightness(double seconds);
void draw_save_film(platform::Gpu& gpu, const SaveScreenAssets& screen, const TextTransform& transform,
                    const platform::Rect& rect, double seconds);

}  // namespace orr
