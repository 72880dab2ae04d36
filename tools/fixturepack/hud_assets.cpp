#include "hud_assets.hpp"

#include <array>
#include <string_view>

namespace orr::fixturepack {

namespace {

constexpr std::array<std::string_view, 10> TOY_KEYS{"knife", "cards", "mallet", "jackbomb", "icewand",
                                                    "jacks", "demondice", "eyestaff", "blunderbuss", "watch"};
// One colour per toy, so a drawn icon tells which toy it is.
constexpr std::array<std::string_view, 10> TOY_COLOURS{
    "200,200,210", "230,40,40",  "150,90,40",  "40,40,40",   "120,200,255",
    "255,200,0",   "240,240,240", "160,60,200", "90,110,90", "220,180,60"};

std::vector<std::string> texture(std::string entry, std::string_view colour) {
    return {"texture", std::move(entry), "solid", "16", "16", std::string(colour)};
}

}  // namespace

std::vector<std::vector<std::string>> hud_asset_lines() {
    std::vector<std::vector<std::string>> lines;
    for (std::size_t i = 0; i < TOY_KEYS.size(); ++i) {
        const std::string_view key = TOY_KEYS[i] == "demondice" ? "dice1" : TOY_KEYS[i];
        lines.push_back(texture("models/ui/" + std::string(key) + ".ftx", TOY_COLOURS[i]));
    }
    lines.push_back({"tan", "models/ui/hud/foldout/folding.tan", "models/hud/folding.fxtan"});
    lines.push_back({"tan", "models/ui/hud/bar/notmoving.tan", "models/hud/bar.fxtan"});
    lines.push_back({"tan", "models/ui/hud/riser/rising.tan", "models/hud/riser.fxtan"});
    lines.push_back({"tan", "models/ui/hud/back/notmoving.tan", "models/hud/back.fxtan"});
    lines.push_back(texture("models/ui/pieces/main/health.ftx", "200,40,60,230"));
    lines.push_back(texture("models/ui/pieces/main/skin01.ftx", "60,80,200,230"));
    lines.push_back(texture("models/ui/pieces/main/skin_back01.ftx", "30,20,20,200"));
    lines.push_back(texture("models/ui/pieces/main/skin_health02.ftx", "240,90,90"));
    lines.push_back(texture("models/ui/pieces/main/skin_mana01.ftx", "90,120,250"));
    lines.push_back(texture("models/ui/ragebox.ftx", "250,60,20"));
    lines.push_back(texture("models/ui/tea.ftx", "80,200,80"));
    lines.push_back(texture("models/ui/orrimond.ftx", "60,30,90"));
    for (std::string_view key : TOY_KEYS) {
        lines.push_back({"tan", "models/pickups/" + std::string(key) + ".tan", "models/hud/pickup.fxtan"});
    }
    return lines;
}

std::vector<std::pair<std::string, std::string>> hud_pickup_definitions() {
    std::vector<std::pair<std::string, std::string>> definitions;
    for (std::string_view key : TOY_KEYS) {
        std::string text = "TIKI\nsetup\n{\n path models/pickups\n surface toy shader models/ui/";
        text += key == "demondice" ? "dice1" : key;
        text += "\n}\nanimations\n{\n idle ";
        text += key;
        text += ".tan\n}\n";
        definitions.emplace_back("models/w_" + std::string(key) + ".tik", std::move(text));
    }
    return definitions;
}

}  // namespace orr::fixturepack
