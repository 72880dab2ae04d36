#include "menu_assets.hpp"

#include <array>
#include <string_view>

namespace orr::fixturepack {

namespace {

std::vector<std::string> solid(std::string entry, std::string_view w, std::string_view h, std::string_view colour) {
    return {"texture", std::move(entry), "solid", std::string(w), std::string(h), std::string(colour)};
}

}  // namespace

std::vector<std::vector<std::string>> menu_asset_lines() {
    std::vector<std::vector<std::string>> lines;
    for (std::string_view menu : {"main", "controls", "loadsave", "newgame", "quit", "credits"}) {
        const std::string entry = "ui/" + std::string(menu) + ".urc";
        lines.push_back({"file", entry, entry});
    }
    lines.push_back({"file", "ui/maplist.scr", "ui/maplist.scr"});
    lines.push_back({"file", "ui/bindings.txt", "ui/bindings.txt"});
    // The fourteen images every build loads.
    lines.push_back(solid("ui/control/head_2_video.tga", "64", "16", "200,60,60"));
    lines.push_back(solid("ui/control/head_2_audio.tga", "64", "16", "60,200,60"));
    lines.push_back(solid("ui/control/head_2_control.tga", "64", "16", "60,60,200"));
    lines.push_back(solid("ui/control/head_2_game.tga", "64", "16", "200,200,60"));
    lines.push_back({"texture", "ui/buttons/apply.tga", "frame", "64", "32", "140,110,70,255", "60,45,30,255", "4"});
    lines.push_back({"texture", "ui/buttons/apply_hover.tga", "frame", "64", "32", "220,180,110,255", "90,70,45,255", "4"});
    lines.push_back(solid("ui/control/hslider_bar.tga", "64", "8", "90,70,50"));
    lines.push_back(solid("ui/control/hslider_indicator.tga", "16", "32", "230,200,120"));
    lines.push_back(solid("ui/control/hslider_prev.tga", "16", "16", "180,160,120"));
    lines.push_back(solid("ui/control/hslider_prev_pressed.tga", "16", "16", "220,200,160"));
    lines.push_back(solid("ui/control/hslider_next_pressed.tga", "16", "16", "220,200,160"));
    lines.push_back(solid("ui/control/checkbox_checked.tga", "32", "32", "60,160,60"));
    lines.push_back(solid("ui/control/checkbox_unchecked.tga", "32", "32", "120,120,120"));
    // ("ui/control/hslider_next.tga" is the interface bundle's own.)
    // The images the scripts name.
    lines.push_back(solid("ui/main/background.tga", "64", "48", "40,30,50"));
    lines.push_back(solid("ui/main/main_title_glow.tga", "64", "16", "255,200,80"));
    lines.push_back(solid("ui/control/background.tga", "64", "48", "50,40,30"));
    lines.push_back(solid("ui/control/titlebar.tga", "64", "16", "150,120,80"));
    lines.push_back(solid("ui/load/background.tga", "64", "48", "30,40,50"));
    lines.push_back(solid("ui/load/cover_left.tga", "32", "48", "90,60,40"));
    lines.push_back(solid("ui/load/cover_right.tga", "32", "48", "90,60,40"));
    lines.push_back(solid("ui/load/prev.tga", "16", "16", "200,200,200"));
    lines.push_back(solid("ui/load/next.tga", "16", "16", "200,200,200"));
    lines.push_back(solid("ui/load/delete.tga", "16", "16", "200,80,80"));
    lines.push_back(solid("ui/load/slot.tga", "64", "16", "120,90,60"));
    lines.push_back(solid("ui/load/slot_lit.tga", "64", "16", "230,190,120"));
    lines.push_back(solid("ui/quit/yes_glow.tga", "64", "32", "240,230,120"));
    lines.push_back(solid("ui/quit/no_glow.tga", "64", "32", "240,230,120"));
    lines.push_back(solid("ui/back_button.tga", "32", "16", "140,110,70"));
    lines.push_back(solid("ui/back_button_hover.tga", "32", "16", "220,180,110"));
    // The save film: five sepia frames of different brightness.
    static constexpr std::array<std::string_view, 5> SEPIA{"112,66,20", "120,72,24", "128,80,28", "120,74,26",
                                                           "116,70,22"};
    for (std::size_t i = 0; i < SEPIA.size(); ++i)
        lines.push_back(solid("ui/load/sepia1_" + std::to_string(i + 2) + ".tga", "32", "24", SEPIA[i]));
    lines.push_back({"sound", "sound/ui/projector_long.wav", "noise", "11", "600", "22050", "1"});
    lines.push_back({"sound", "sound/ui/hover_3.wav", "tone", "880", "60", "22050", "1"});
    lines.push_back({"sound", "sound/ui/click_4.wav", "tone", "1320", "40", "22050", "1"});
    return lines;
}

}  // namespace orr::fixturepack
