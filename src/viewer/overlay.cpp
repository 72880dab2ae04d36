#include "viewer/overlay.hpp"

#include <cmath>

#include <fmt/core.h>

#include "console/console_draw.hpp"
#include "core/float.hpp"
#include "hud/hud_overlay.hpp"
#include "platform/shell.hpp"
#include "story/story_snapshot.hpp"
#include "traversal/world_helpers.hpp"
#include "ui/ui_layout.hpp"
#include "viewer/frame.hpp"
#include "viewer/notices.hpp"
#include "viewer/story_frame.hpp"
#include "viewer/viewer_state.hpp"

namespace orr {

namespace {

constexpr platform::Color HELP_INK{0.199f, 0.043f, 0.043f, 1.0f};

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

void draw_help_page(platform::Gpu& gpu, glm::vec2 screen, const ViewerState& s,
                    const std::optional<std::string>& objective) {
    const Canvas canvas = help_canvas(screen);
    draw_split_panel(gpu, *s.ui, canvas.to_window({16.0f, 118.0f, 608.0f, 343.0f}));
    draw_canvas_text_centered(gpu, canvas, HELP_TITLE, {38.0f, 133.0f, 564.0f, 32.0f}, 28.0f, HELP_INK);
    if (objective) {
        const std::vector<std::string> lines = wrap_panel_text(*objective, 548.0f, gpu_measure(gpu));
        for (std::size_t i = 0; i < lines.size() && i < 3; ++i) {
            draw_canvas_text_left(gpu, canvas, lines[i], {46.0f, 174.0f + 18.0f * static_cast<float>(i), 548.0f, 18.0f},
                                  14.0f, HELP_INK);
        }
    }
    const std::array<std::string, 7> lines =
        help_control_lines(s.input, s.preferences, help_movement(s.player, s.free_flight));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        draw_canvas_text_left(gpu, canvas, lines[i], {46.0f, 239.0f + 27.0f * static_cast<float>(i), 548.0f, 24.0f},
                              21.0f, HELP_INK);
    }
}

}  // namespace

std::optional<std::string> choose_use_prompt(const UsePromptInputs& in) {
    if (in.world_busy || in.dialogue_running) return std::nullopt;
    if (in.movement_text) return in.movement_text;
    if (in.pandemonium_rope_in_reach) return in.use_prompt;
    if (in.talk_prompt) return in.talk_prompt;
    return in.use_prompt;
}

std::optional<std::string> movement_prompt_text(const Player& body, const CollisionWorld& world) {
    if (body.ledge) return std::string(LEDGE_PROMPT);
    if (body.rope) return std::string(ROPE_HELD_PROMPT);
    if (find_world_body_near(world, body.feet + Vec3(0.0f, 0.0f, 48.0f), 76.0f)) return std::string(ROPE_NEAR_PROMPT);
    return std::nullopt;
}

std::optional<std::string> help_objective_text(const interaction::World* world, const story::StoryRuntime& story) {
    if (world) {
        for (const interaction::ControllerEntry& entry : world->controllers) {
            if (std::optional<std::string> text = entry.controller->objective_text()) return text;
        }
    }
    if (std::optional<std::string_view> text = story::story_objective_text(story)) return std::string(*text);
    return std::nullopt;
}

std::optional<interaction::ScreenFade> controller_screen_fade(const interaction::World& world) {
    for (const interaction::ControllerEntry& entry : world.controllers) {
        if (std::optional<interaction::ScreenFade> fade = entry.controller->screen_fade()) return fade;
    }
    return std::nullopt;
}

platform::Rect pointer_rect(glm::vec2 mouse, glm::vec2 screen, glm::uvec2 image) {
    const float p = std::min(std::max(screen.x / 600.0f, 0.75f), 2.0f);
    const float width = 24.0f * p;
    const float height = image.x > 0 ? width * static_cast<float>(image.y) / static_cast<float>(image.x) : 0.0f;
    return {mouse.x, mouse.y, width, height};
}

HelpMovement help_movement(const Player& body, bool free_flight) {
    if (free_flight) return HelpMovement::Flying;
    if (body.rope) return HelpMovement::Rope;
    if (body.swimming) return HelpMovement::Water;
    return HelpMovement::Walking;
}

std::string with_use_key_label(std::string text, std::string_view label) {
    text = replace_all(std::move(text), "E  ", fmt::format("{}  ", label));
    return replace_all(std::move(text), "E /", fmt::format("{} /", label));
}

double air_supply_seconds(bool extra_air) { return extra_air ? 20.0 : 5.0; }

std::string air_countdown_text(double time_under_water, bool extra_air) {
    const double left = std::ceil(std::max(air_supply_seconds(extra_air) - time_under_water, 0.0));
    return fmt::format("Air  {}", saturating_cast<std::int64_t>(left));
}

std::array<std::string, 7> help_control_lines(const InputState& input, const Preferences& preferences,
                                              HelpMovement movement) {
    auto label = [&](std::string_view name) { return action_binding_label(input, preferences, name); };
    const bool pad = input.pad_active;
    std::string first;
    if (pad) {
        first = fmt::format("Left stick: move   {}: jump / rise   {}: dive", label("Space"), label("Ctrl"));
    } else {
        std::string_view hint = "W A S D move   Space jump   Shift run   E interact";
        if (movement == HelpMovement::Flying) hint = "W A S D move   Q / E down / up   Shift faster";
        if (movement == HelpMovement::Rope) hint = "W A S D swing   Space / Ctrl climb   E release";
        if (movement == HelpMovement::Water) hint = "W A S D swim   Space rise   Ctrl dive   E use";
        first = rebind_hint_text(preferences, hint);
    }
    return {
        std::move(first),
        fmt::format("{}: look   {}: change view", pad ? "Right stick" : "Mouse / look keys", label("V")),
        fmt::format("{} / {}: primary / alternate attack", label("Mouse 1"), label("Mouse 2")),
        fmt::format("{} / {}: toy   {}: inventory", label("Wheel Up"), label("Wheel Down"), label("I")),
        fmt::format("{}: Cheshire hints    {}: advance dialogue", label("C"), label("E")),
        fmt::format("{}: recover    Save / Load in the main menu", label("R")),
        fmt::format("{}: menus   {}: chapters   {}: help", pad ? "Start" : "Esc", label("Tab"), label("H")),
    };
}

std::string resume_subtitle(const InputState& input, const Preferences& preferences) {
    if (input.pad_active) return std::string(PAD_RESUME_SUBTITLE);
    return fmt::format("{} or click to resume", action_binding_label(input, preferences, "P"));
}

void draw_overlay(ViewerState& s) {
    platform::Shell& shell = *s.shell;
    platform::Gpu& gpu = shell.gpu();
    gpu.set_camera(platform::Camera2d{});
    const glm::uvec2 size = shell.screen_size();
    const glm::vec2 screen{static_cast<float>(size.x), static_cast<float>(size.y)};
    const bool console_holds = s.console_toggle;

    // The talk target and the pandemonium rope join when they are built.
    if (s.play_active()) {
        UsePromptInputs inputs;
        inputs.world_busy = s.held;
        inputs.dialogue_running = !story::story_is_idle(s.story);
        if (s.session_world) inputs.movement_text = movement_prompt_text(s.player, s.session_world->render.collision);
        inputs.use_prompt = s.use_prompt;
        if (std::optional<std::string> prompt = choose_use_prompt(inputs)) {
            draw_loading_caption(gpu, screen, *s.ui,
                                 with_use_key_label(std::move(*prompt), action_binding_label(s.input, s.preferences, "E")),
                                 screen.y - 112.0f);
        }
    }
    const bool help_shown = shell.clock() < s.help_until;
    if (s.player.immersion.level == 3 && s.stats.alive() && !s.level_picker_open && !s.inventory_open &&
        !console_holds) {
        draw_loading_caption(gpu, screen, *s.ui, air_countdown_text(s.player.breath.submerged, s.player.breath.shell),
                             screen.y - 76.0f);
    }
    // No hub area is built: the level controllers and the story name the objective.
    const std::optional<std::string> objective =
        help_shown ? help_objective_text(s.session_world ? &s.session_world->interaction : nullptr, s.story)
                   : std::nullopt;

    if (s.paused && !s.level_picker_open && !s.inventory_open && !help_shown && !console_holds) {
        draw_pause_header(gpu, screen, *s.ui, resume_subtitle(s.input, s.preferences));
    }
    if (help_shown && !s.level_picker_open && !s.inventory_open && !console_holds) {
        draw_help_page(gpu, screen, s, objective);
    }

    if (!s.held && ((!s.level_picker_open && !help_shown) || s.inventory_open)) {
        HudInputs inputs;
        inputs.input = &s.input;
        inputs.preferences = &s.preferences;
        inputs.wheel_open = s.inventory_open;
        inputs.may_show_death_panel = true;
        draw_hud(gpu, screen, s.hud, *s.ui, s.stats, inputs);
    }
    if (!s.paused && !s.inventory_open && !console_holds && s.stats.alive()) {
        draw_notice(gpu, screen, s.hud.notice, *s.ui);
    }

    // No hub area, screen tint, level art overlay or scene skip exists yet:
    // the level controllers' fade and the subtitle.
    if (!s.level_picker_open && !s.inventory_open && !console_holds && s.stats.alive()) {
        if (s.session_world) {
            if (const auto fade = controller_screen_fade(s.session_world->interaction); fade && fade->opacity > 0.0f) {
                gpu.fill_rect({0.0f, 0.0f, screen.x, screen.y},
                              {fade->colour.x, fade->colour.y, fade->colour.z, fade->opacity});
            }
        }
        if (s.preferences.subtitles) draw_dialogue_subtitle(s, gpu, screen);
    }

    if (s.sound.muted && help_shown && !s.inventory_open && !console_holds) {
        draw_loading_caption(gpu, screen, *s.ui, MUTED_LINE, 18.0f);
    }
    if (!s.warning_line.empty()) draw_loading_caption(gpu, screen, *s.ui, s.warning_line, 74.0f);
    shell.set_cursor_visible(!s.focused);
    if (s.focused && (s.level_picker_open || s.inventory_open || s.paused)) {
        const platform::Texture& arrow = s.ui->mouse_arrow;
        platform::QuadDraw quad;
        quad.texture = &arrow;
        quad.source = {0.0f, 0.0f, static_cast<float>(arrow.width()), static_cast<float>(arrow.height())};
        quad.dest = pointer_rect(shell.input().mouse_position(), screen, {arrow.width(), arrow.height()});
        gpu.draw_quad(quad);
    }
    draw_console(gpu, screen, s.console, *s.ui);
}

}  // namespace orr
