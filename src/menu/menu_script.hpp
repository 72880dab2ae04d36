// The pack's menu scripts ("ui/<menu>.urc"): widgets with their keys and
// rectangles; the credits lines inside the credits script; the map list
// "ui/maplist.scr" (map titles) and the binding list (action names).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.hpp"

namespace orr {

inline constexpr std::size_t MENU_SCRIPT_MAX_BYTES = 0x40000;
inline constexpr float MENU_MAX_COORDINATE = 4096.0f;

struct MenuRect {
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    bool operator==(const MenuRect&) const = default;
};

struct MenuWidget {
    std::string class_name;
    // Keys lower-cased (ASCII letters); values as written. A key given twice keeps its last line.
    std::map<std::string, std::vector<std::string>, std::less<>> keys;
    MenuRect rect;
    bool operator==(const MenuWidget&) const = default;
};

using MenuTitles = std::map<std::string, std::string, std::less<>>;

// UTF-8 or UTF-16 by their byte-order marks (dropped), else Windows-1252.
std::string decode_menu_text(std::span<const std::uint8_t> bytes);

Result<std::vector<MenuWidget>> read_menu_script(std::string_view text);
Result<std::vector<std::string>> read_credits_lines(std::string_view text);
// Lower-case map name -> title.
Result<MenuTitles> read_map_titles(std::span<const std::uint8_t> bytes);
// Command -> display text.
Result<MenuTitles> read_binding_names(std::span<const std::uint8_t> bytes);

// The key's first value; empty when the key is absent or has none.
std::string_view widget_value(const MenuWidget& widget, std::string_view key);
// The second "staticshader" value when that key has two, else "shader".
std::string_view widget_image(const MenuWidget& widget);
// The first widget whose "name" is exactly `name`, or null.
const MenuWidget* find_widget(std::span<const MenuWidget> widgets, std::string_view name);

// A 32-bit float as the scripts write numbers ("+" allowed, exponent allowed).
Result<float> parse_menu_number(std::string_view text);

}  // namespace orr
