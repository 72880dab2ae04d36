// fuzz-libs: orr_menu
// fuzz-seeds: menu-script
// Arbitrary bytes as a menu script, its credits, a map list and a binding list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "menu/menu_script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const std::string text = orr::decode_menu_text(bytes);
    if (auto widgets = orr::read_menu_script(text)) {
        if (widgets->empty()) std::abort();  // a menu is never empty
        for (const orr::MenuWidget& widget : *widgets) {
            const orr::MenuRect r = widget.rect;
            if (!(r.w >= 0.0f && r.h >= 0.0f && r.w <= 4096.0f && r.h <= 4096.0f)) std::abort();
            (void)orr::widget_image(widget);
        }
    }
    (void)orr::read_credits_lines(text);
    (void)orr::read_map_titles(bytes);
    (void)orr::read_binding_names(bytes);
    return 0;
}
