#include "menu/menu_set.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "assets/asset_pack.hpp"
#include "core/text.hpp"
#include "materials/texture.hpp"
#include "menu/menu_support.hpp"

namespace orr {

namespace {

using Menus = std::map<std::string, std::vector<MenuWidget>, std::less<>>;

const std::vector<MenuWidget> NO_WIDGETS;

bool additive_material(const MaterialTable& materials, std::string_view lower_name) {
    const Material* material = find_material(materials, lower_name);
    if (!material || material->stages.empty()) return false;
    const MaterialStage& stage = material->stages.front();
    if (stage.blend == BlendMode::Add || stage.blend == BlendMode::AlphaAdd) return true;
    return stage.blend == BlendMode::Factors && stage.blend_dst == BlendFactor::One &&
           (stage.blend_src == BlendFactor::One || stage.blend_src == BlendFactor::SrcAlpha);
}

Result<platform::Texture> texture_from(platform::Gpu& gpu, const TextureImage& image) {
    platform::Texture texture = TRY(gpu.create_texture(image.width, image.height, image.pixels,
                                                       {platform::TextureFilter::Linear}));
    gpu.set_texture_filter(texture, platform::TextureFilter::Linear);
    return texture;
}

// Every image a menu can show, as written, in the build's order.
std::vector<std::string> menu_image_names(const Menus& menus) {
    std::vector<std::string> names(FIXED_MENU_IMAGES.begin(), FIXED_MENU_IMAGES.end());
    for (const auto& [name, widgets] : menus) {
        for (const MenuWidget& widget : widgets) {
            for (std::string_view image : {widget_image(widget), widget_value(widget, "hovershader"),
                                           widget_value(widget, "checked_shader"),
                                           widget_value(widget, "unchecked_shader")}) {
                if (!image.empty()) names.emplace_back(image);
            }
        }
    }
    return names;
}

}  // namespace

const std::vector<MenuWidget>& MenuSet::menu(std::string_view name) const {
    const auto found = menus.find(name);
    return found == menus.end() ? NO_WIDGETS : found->second;
}

Result<void> check_required_widgets(const Menus& menus) {
    auto menu = [&](std::string_view name) -> const std::vector<MenuWidget>& {
        const auto found = menus.find(name);
        return found == menus.end() ? NO_WIDGETS : found->second;
    };
    if (!find_widget(menu("credits"), "title1")) return make_error("Missing original credits text area");
    for (std::string_view name : MAIN_MENU_BUTTONS) {
        const auto& widgets = menu("main");
        const bool found = std::any_of(widgets.begin(), widgets.end(), [&](const MenuWidget& w) {
            return w.class_name == "Button" && widget_value(w, "name") == name;
        });
        if (!found) return make_error(fmt::format("Missing original menu button: {}", name));
    }
    std::vector<std::string> save_names{"BigSaveShot", "bigcover_left", "bigcover_right", "MapName",
                                        "DateTime",    "PageNum",       "PrevButton",     "NextButton",
                                        "DeleteButton", "LoadingButton", "SaveButton"};
    for (int n = 1; n <= 6; ++n) {
        save_names.push_back(fmt::format("LoadSaveShot{}", n));
        save_names.push_back(fmt::format("LoadButton{}", n));
    }
    for (const std::string& name : save_names)
        if (!find_widget(menu("loadsave"), name)) return make_error("Missing original save widget " + name);
    return ok();
}

const MenuWidget& save_widget(const MenuSet& menus, std::string_view name) {
    static const MenuWidget EMPTY{};
    const MenuWidget* widget = find_widget(menus.menu("loadsave"), name);
    return widget ? *widget : EMPTY;
}

const MenuWidget& credits_text_area(const MenuSet& menus) {
    static const MenuWidget EMPTY{};
    const MenuWidget* widget = find_widget(menus.menu("credits"), "title1");
    return widget ? *widget : EMPTY;
}

const MenuWidget* find_back_button(std::span<const MenuWidget> menu) {
    for (const MenuWidget& widget : menu) {
        if (widget.class_name == "Button" && widget_value(widget, "stuffcommand").find("popmenu") != std::string_view::npos &&
            !widget_value(widget, "title").empty()) {
            return &widget;
        }
    }
    return nullptr;
}

NewGameLabels default_new_game_labels() {
    const auto names = difficulty_names(
        std::array<Difficulty, 4>{Difficulty::Easy, Difficulty::Normal, Difficulty::Hard, Difficulty::Nightmare});
    return {"Return", names};
}

NewGameLabels new_game_labels_from(std::span<const MenuWidget> newgame) {
    NewGameLabels labels = default_new_game_labels();
    if (const MenuWidget* back = find_back_button(newgame)) labels.back = std::string(widget_value(*back, "title"));
    static constexpr std::array<std::string_view, 4> WORDS{"easy", "medium", "hard", "nightmare"};
    for (std::size_t slot = 0; slot < WORDS.size(); ++slot) {
        for (const MenuWidget& widget : newgame) {
            if (widget_value(widget, "name") == WORDS[slot] && !widget_value(widget, "title").empty()) {
                labels.difficulties[slot] = std::string(widget_value(widget, "title"));
                break;
            }
        }
    }
    return labels;
}

void convert_glow_pixels(TextureImage& image) {
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        std::uint8_t* p = &image.pixels[i];
        const unsigned m = std::max({p[0], p[1], p[2]});
        p[3] = static_cast<std::uint8_t>(m * p[3] / 255);
        if (m > 0)
            for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(p[c] * 255u / m);
    }
}

std::optional<TextBand> text_band_of(const TextureImage& image) {
    std::optional<std::size_t> first;
    std::size_t last = 0;
    const std::size_t row_bytes = std::size_t{image.width} * 4;
    for (std::size_t row = 0; row < image.height; ++row) {
        for (std::size_t x = 0; x < image.width; ++x) {
            if (image.pixels[row * row_bytes + x * 4 + 3] >= 128) {
                if (!first) first = row;
                last = row;
                break;
            }
        }
    }
    if (!first) return std::nullopt;
    const float h = static_cast<float>(image.height);
    return TextBand{static_cast<float>(*first) / h, static_cast<float>(last + 1) / h};
}

bool glow_name(std::string_view name) {
    if (name.ends_with("_glow") && name.find("/button_") != std::string_view::npos) return true;
    return name.ends_with("game_glow") || name.ends_with("settings_glow") || name.ends_with("quit_glow");
}

Result<UiTexture> make_ui_texture(platform::Gpu& gpu, AssetPack& pack, std::string_view path, bool glow) {
    TextureImage image = TRY(decode_texture_file(pack, path));
    if (glow) convert_glow_pixels(image);
    UiTexture made{TRY(texture_from(gpu, image)), text_band_of(image)};
    return made;
}

Result<platform::Texture> load_save_film_frame(platform::Gpu& gpu, AssetPack& pack, const MaterialTable& materials,
                                               std::size_t n) {
    const std::string name = fmt::format("ui/load/sepia1_{}", n);
    const std::optional<std::string> path = resolve_texture_path(pack, name, materials);
    if (!path) return make_error("Missing save film image");
    UiTexture made = TRY(make_ui_texture(gpu, pack, *path, false));
    return std::move(made.texture);
}

Result<MenuSet> build_menu_set(AssetPack& pack, platform::Gpu& gpu) {
    MenuSet set;
    const MaterialTable materials = TRY(load_material_scripts(pack));
    for (std::string_view name : MENU_NAMES) {
        const std::string file = fmt::format("ui/{}.urc", name);
        const std::string text = decode_menu_text(TRY(read_asset_bytes(pack, file)));
        if (name == "credits") set.credits = TRY(read_credits_lines(text));
        set.menus[std::string(name)] = TRY(read_menu_script(text));
    }
    TRY(check_required_widgets(set.menus));

    for (const std::string& written : menu_image_names(set.menus)) {
        const std::string lower = ascii_lower(written);
        if (set.textures.contains(lower)) continue;
        const std::optional<std::string> path = resolve_texture_path(pack, lower, materials);
        if (!path) continue;
        const bool glow = additive_material(materials, lower) || glow_name(written);
        UiTexture made = TRY(make_ui_texture(gpu, pack, *path, glow));
        set.textures.emplace(lower, std::move(made.texture));
        if (made.band) set.text_bands.emplace(lower, *made.band);
    }

    const std::vector<MenuWidget>& controls = set.menus["controls"];
    const auto bind_list = std::find_if(controls.begin(), controls.end(),
                                        [](const MenuWidget& w) { return w.class_name == "FakkBindList"; });
    if (bind_list == controls.end()) return make_error("Missing original binding-list layout");
    const std::string_view list_file = widget_value(*bind_list, "filename");
    if (!list_file.empty() && asset_exists(pack, list_file))
        set.binding_names = TRY(read_binding_names(TRY(read_asset_bytes(pack, list_file))));
    if (asset_exists(pack, MAP_LIST_FILE)) set.map_titles = TRY(read_map_titles(TRY(read_asset_bytes(pack, MAP_LIST_FILE))));
    set.new_game_labels = new_game_labels_from(set.menus["newgame"]);
    set.ui = TRY(load_ui_assets(gpu, pack));
    set.controls = default_control_settings();
    set.save_screen = TRY(load_save_screen_assets(
        pack, [&](std::size_t n) { return load_save_film_frame(gpu, pack, materials, n); }));
    set.preview_target = TRY(gpu.create_render_target(PREVIEW_TARGET_WIDTH, PREVIEW_TARGET_HEIGHT));
    return set;
}

Result<std::optional<MenuSet>> build_menu_set_if_present(AssetPack& pack, platform::Gpu& gpu) {
    if (!asset_exists(pack, MAIN_MENU_FILE)) return std::optional<MenuSet>{};
    return std::optional<MenuSet>{TRY(build_menu_set(pack, gpu))};
}

void title_chapter_entries(const MenuSet& menus, std::span<TitledChapter> entries,
                           std::span<const std::string> map_names) {
    for (TitledChapter& entry : entries) {
        if (entry.map_index >= map_names.size()) continue;
        const auto title = menus.map_titles.find(ascii_lower(map_names[entry.map_index]));
        if (title == menus.map_titles.end()) continue;
        entry.title = title->second + (entry.return_visit ? " - return" : "");
    }
}

}  // namespace orr
