// Everything the front-end and pause menus need, built once from the pack:
// the six menu scripts, their images, the binding and map lists, the new-game
// labels, the interface bundle, the save screen's assets and the character
// preview target; and the state of the open menu.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "audio/settings.hpp"
#include "core/error.hpp"
#include "materials/material.hpp"
#include "menu/menu_kinds.hpp"
#include "menu/menu_script.hpp"
#include "menu/text_style.hpp"
#include "menu/save_screen/save_screen.hpp"
#include "platform/gpu.hpp"
#include "preferences/preferences.hpp"
#include "ui/ui_assets.hpp"

namespace orr {

struct AssetPack;
struct TextureImage;

inline constexpr std::array<std::string_view, 6> MENU_NAMES{"main", "controls", "loadsave", "newgame", "quit", "credits"};
inline constexpr std::array<std::string_view, 14> FIXED_MENU_IMAGES{
    "ui/control/head_2_video",        "ui/control/head_2_audio",      "ui/control/head_2_control",
    "ui/control/head_2_game",         "ui/buttons/apply",             "ui/buttons/apply_hover",
    "ui/control/hslider_bar",         "ui/control/hslider_indicator", "ui/control/hslider_prev",
    "ui/control/hslider_next",        "ui/control/hslider_prev_pressed", "ui/control/hslider_next_pressed",
    "ui/control/checkbox_checked",    "ui/control/checkbox_unchecked"};
inline constexpr std::array<std::string_view, 5> MAIN_MENU_BUTTONS{"newgame", "loadgame", "settings", "quit",
                                                                  "backtogame"};
inline constexpr std::string_view MAP_LIST_FILE = "ui/maplist.scr";
// A pack holding it has the menus.
inline constexpr std::string_view MAIN_MENU_FILE = "ui/main.urc";
inline constexpr std::uint32_t PREVIEW_TARGET_WIDTH = 384;
inline constexpr std::uint32_t PREVIEW_TARGET_HEIGHT = 480;

struct NewGameLabels {
    std::string back;
    std::array<std::string, 4> difficulties;
    bool operator==(const NewGameLabels&) const = default;
};

// One display slot of the load/save page.
struct SlotSummary {
    std::string date;
    std::string map;
    std::optional<platform::Texture> preview;
    bool read = false;
};

struct MenuSet {
    // Built content.
    std::map<std::string, std::vector<MenuWidget>, std::less<>> menus;
    std::vector<std::string> credits;
    std::map<std::string, platform::Texture, std::less<>> textures;
    std::map<std::string, TextBand, std::less<>> text_bands;
    MenuTitles binding_names;
    MenuTitles map_titles;
    NewGameLabels new_game_labels;
    std::shared_ptr<const UiAssets> ui;
    SaveScreenAssets save_screen;
    platform::RenderTarget preview_target;

    // State of the open menu.
    Preferences controls;
    std::optional<std::size_t> binding_capture;
    audio::AudioSettings audio;
    std::array<SlotSummary, DISPLAY_SLOT_COUNT> slots;
    std::uint8_t page = NO_MENU_PAGE;
    std::uint8_t page_argument = 0;
    bool no_game = false;
    bool front_end = false;
    bool mouse_mode = false;
    bool pad_view = false;
    bool pad_navigation = false;
    std::size_t focus = 0;
    std::size_t selected_slot = 0;
    std::size_t binding_page = 0;
    std::size_t credits_offset = 0;
    glm::vec2 pointer{-10000.0f, -10000.0f};
    std::string notice;

    bool open() const { return page != NO_MENU_PAGE; }
    // There is no game to go back to.
    bool without_game() const { return no_game || front_end; }
    const std::vector<MenuWidget>& menu(std::string_view name) const;
};

Result<MenuSet> build_menu_set(AssetPack& pack, platform::Gpu& gpu);
// Packs made for other checks carry no menus: none then.
Result<std::optional<MenuSet>> build_menu_set_if_present(AssetPack& pack, platform::Gpu& gpu);

// The first "Missing ..." message for the widgets the menus depend on, checked
// in the order credits, main, loadsave; none when all are there.
Result<void> check_required_widgets(const std::map<std::string, std::vector<MenuWidget>, std::less<>>& menus);

// Widgets the build guarantees.
const MenuWidget& save_widget(const MenuSet& menus, std::string_view name);
const MenuWidget& credits_text_area(const MenuSet& menus);
const MenuWidget* find_back_button(std::span<const MenuWidget> menu);
NewGameLabels default_new_game_labels();
NewGameLabels new_game_labels_from(std::span<const MenuWidget> newgame);

// Glow images drawn additively are made to keep their look with ordinary
// alpha blending: alpha scaled by the brightest channel, colour normalised.
void convert_glow_pixels(TextureImage& image);
std::optional<TextBand> text_band_of(const TextureImage& image);
// Whether an image name of the menus gets the glow conversion.
bool glow_name(std::string_view name_as_written);

struct UiTexture {
    platform::Texture texture;
    std::optional<TextBand> band;
};
Result<UiTexture> make_ui_texture(platform::Gpu& gpu, AssetPack& pack, std::string_view path, bool glow);

// "ui/load/sepia1_<n>" through the material table, without glow conversion.
Result<platform::Texture> load_save_film_frame(platform::Gpu& gpu, AssetPack& pack, const MaterialTable& materials,
                                               std::size_t n);

// A chapter entry as the chapters menu labels it.
struct TitledChapter {
    std::string title;
    std::size_t map_index = 0;
    bool return_visit = false;
};
void title_chapter_entries(const MenuSet& menus, std::span<TitledChapter> entries,
                           std::span<const std::string> map_names);

}  // namespace orr
