#include "viewer/console_step.hpp"

#include <algorithm>
#include <array>

#include <fmt/core.h>

#include "bsp/bsp_map.hpp"
#include "console/gameplay/give.hpp"
#include "core/error_format.hpp"
#include "core/float.hpp"
#include "core/vector_text.hpp"
#include "input/input_state.hpp"
#include "platform/shell.hpp"
#include "pool/sanity.hpp"
#include "viewer/notices.hpp"
#include "viewer/viewer_state.hpp"

namespace orr {

namespace {

namespace cc = console_command;

constexpr std::array<std::string_view, 4> DIFFICULTY_NAMES{"Easy", "Normal", "Hard", "Nightmare"};
constexpr float RADIANS_TO_DEGREES = 57.29578f;

std::string_view true_false(bool v) { return v ? "true" : "false"; }

std::string power_text(const Stats& stats) {
    if (stats.powers.rage > 0.0f) return fmt::format("Some((Rage, {}))", debug_float_text(stats.powers.rage));
    if (stats.powers.tea > 0.0f) return fmt::format("Some((Tea, {}))", debug_float_text(stats.powers.tea));
    if (stats.invisible > 0.0f) return fmt::format("Some((Orrimond, {}))", debug_float_text(stats.invisible));
    return "None";
}

// Closing or opening: the interface screens close, the help hides, and keys
// still held stay inert until released.
void toggle_console(ViewerState& s) {
    s.console.open = !s.console.open;
    s.level_picker_open = false;
    s.inventory_open = false;
    s.help_until = 0.0;
    suppress_held_inputs(s.input, s.shell->input());
}

void print_lines(Console& console, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) console_print(console, line);
}

// An entity of the map with this targetname.
Result<bool> map_has_target(AssetPack& pack, const std::string& map, const std::string& name) {
    Result<BspMap> read = read_bsp_map(pack, map);
    if (!read) return read.error();
    return std::any_of(read->entities.begin(), read->entities.end(), [&](const MapEntity& entity) {
        const auto found = entity.find("targetname");
        return found != entity.end() && found->second == name;
    });
}

void run_map(ViewerState& s, const cc::Map& map) {
    const auto found = std::find(s.map_list.begin(), s.map_list.end(), map.level);
    if (found == s.map_list.end()) {
        console_print(s.console, UNKNOWN_LEVEL);
        return;
    }
    if (map.entrance) {
        Result<bool> present = map_has_target(s.pack, map.level, *map.entrance);
        if (!present || !*present) {
            console_print(s.console, UNKNOWN_ENTRANCE);
            return;
        }
    }
    s.pending_level_choice = PendingLevelChoice{static_cast<std::size_t>(found - s.map_list.begin()), map.entrance};
}

void run_health(ViewerState& s, float value) {
    const bool was_dead = !s.stats.alive();
    if (Result<void> set = set_sanity(s.stats, value); !set) {
        console_print(s.console, set.error().message());
        return;
    }
    // A revival in place: the death panel and its notice go.
    if (was_dead && s.stats.alive()) s.hud.notice = Notice{};
    console_print(s.console, fmt::format("Sanity {}", shortest_fixed_text(s.stats.sanity)));
}

void run_camera_distance(ViewerState& s, const std::optional<float>& value) {
    if (value) {
        if (*value > 0.0f) {
            s.third_person = true;
            s.preferences.camera_distance = *value;
            if (Result<void> saved = save_preferences(s.preferences); !saved) {
                console_print(s.console,
                              fmt::format("Camera applied; settings could not be saved: {:#}", saved.error()));
            }
        } else {
            s.third_person = false;
        }
    }
    console_print(s.console, camera_line(s));
}

void run_give(ViewerState& s, std::string_view item) {
    // The item definitions are not loaded yet: no pickup amounts to give.
    const Result<std::string> given = give_item(item, s.pack, {}, s.stats);
    console_print(s.console, given ? *given : given.error().message());
}

}  // namespace

const std::vector<std::string>& console_help_lines() {
    static const std::vector<std::string> lines{
        "help/cmdlist  clear  version  status/getpos  maplist",
        "map <level[$entrance]>  restart  noclip  god  notarget  fullbright",
        "wuss  give all|weapons|health|will|<item.tik>  itemlist",
        "health <number>  cg_cameradist -45 (first person) / 128 (third person)",
        "cheshire  quit",
        "save / F5  quick save    load / F9  quick load    load auto",
        "Map starts a fresh visit. While alive, restart recovers the entrance. After death, retry restores the last "
        "save or visit start.",
        "Saves retain cheat settings. Unsupported original commands are not executed.",
    };
    return lines;
}

std::string camera_line(const ViewerState& s) {
    if (!s.third_person) return fmt::format("cg_cameradist {} / first person", shortest_fixed_text(FIRST_PERSON_CAMERA_DISTANCE));
    return fmt::format("cg_cameradist {} / third person", shortest_fixed_text(s.preferences.camera_distance));
}

std::vector<std::string> columns_of(const std::vector<std::string>& names, std::size_t per_line) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < names.size(); i += per_line) {
        std::string line;
        for (std::size_t j = i; j < std::min(i + per_line, names.size()); ++j) {
            if (j > i) line += "  ";
            line += names[j];
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> console_status_lines(const ViewerState& s) {
    const Vec3 feet = s.player.feet;
    const std::string entrance = s.entrance ? fmt::format("Some(\"{}\")", *s.entrance) : "None";
    const Stats& stats = s.stats;
    const auto difficulty = static_cast<std::size_t>(stats.difficulty);
    const bool grounded = s.player.grounded;
    return {
        fmt::format("{} {} / feet {:.2f} {:.2f} {:.2f} / yaw {:.1f} pitch {:.1f}", s.map_name(), entrance, feet.x,
                    feet.y, feet.z, s.view_yaw * RADIANS_TO_DEGREES, s.view_pitch * RADIANS_TO_DEGREES),
        fmt::format("Sanity {:.0f} / Will {:.0f} / god {} / notarget {} / noclip {} / grounded {}", stats.sanity,
                    stats.will, true_false(stats.god), true_false(stats.notarget), true_false(s.free_flight),
                    true_false(grounded)),
        inventory_summary(stats),
        camera_line(s),
        fmt::format("Difficulty {} / power {} / Watch {:.2f}s / recharge {:.2f}s",
                    difficulty < DIFFICULTY_NAMES.size() ? DIFFICULTY_NAMES[difficulty] : "Normal", power_text(stats),
                    stats.powers.stopped, stats.powers.recharge),
        fmt::format("Campaign: {} completed visits / {} cached visits", s.campaign.completed.size(),
                    s.campaign.levels.size()),
    };
}

bool execute_console_command(ViewerState& s, const ConsoleCommand& command) {
    Console& console = s.console;
    if (std::holds_alternative<cc::Help>(command)) {
        print_lines(console, console_help_lines());
    } else if (std::holds_alternative<cc::Clear>(command)) {
        console.log.clear();
        console.scroll = 0;
    } else if (std::holds_alternative<cc::Version>(command)) {
        console_print(console, VERSION_LINE);
    } else if (std::holds_alternative<cc::Status>(command)) {
        print_lines(console, console_status_lines(s));
    } else if (std::holds_alternative<cc::MapList>(command)) {
        print_lines(console, columns_of(s.map_list, 6));
    } else if (const auto* map = std::get_if<cc::Map>(&command)) {
        run_map(s, *map);
    } else if (std::holds_alternative<cc::Restart>(command)) {
        console.open = false;
        s.console_requests.restart = true;
    } else if (std::holds_alternative<cc::Save>(command)) {
        s.quick_save_requested = true;
    } else if (const auto* load = std::get_if<cc::Load>(&command)) {
        // A load closes the console whatever it finds.
        console.open = false;
        s.quick_load_slot = load->automatic ? save::SaveSlot::Auto : save::SaveSlot::Quick;
    } else if (std::holds_alternative<cc::Noclip>(command)) {
        s.console_requests.noclip = true;
    } else if (std::holds_alternative<cc::God>(command)) {
        s.stats.god = !s.stats.god;
        console_print(console, fmt::format("God mode {}", on_off(s.stats.god)));
    } else if (std::holds_alternative<cc::Notarget>(command)) {
        s.stats.notarget = !s.stats.notarget;
        console_print(console, fmt::format("Notarget {}", on_off(s.stats.notarget)));
    } else if (std::holds_alternative<cc::Wuss>(command)) {
        run_give(s, "weapons");
    } else if (const auto* health = std::get_if<cc::Health>(&command)) {
        run_health(s, health->value);
    } else if (const auto* camera = std::get_if<cc::CameraDistance>(&command)) {
        run_camera_distance(s, camera->value);
    } else if (const auto* give = std::get_if<cc::Give>(&command)) {
        run_give(s, give->item);
    } else if (std::holds_alternative<cc::ItemList>(command)) {
        print_lines(console, columns_of(list_give_items(s.pack), 3));
        console_print(console, ITEM_LIST_HINT);
    } else if (std::holds_alternative<cc::Cheshire>(command)) {
        // Refused at once when dead or flying (unless a scene holds her): a
        // notice, and the console's line.
        if (s.held) {
        } else if (s.free_flight || !s.stats.alive()) {
            show_notice(s.hud, std::string(CHESHIRE_WHILE_FLYING));
            console_print(console, CHESHIRE_WHILE_FLYING);
        } else {
            s.console_requests.cheshire = true;
        }
    } else if (std::holds_alternative<cc::Fullbright>(command)) {
        s.fullbright = !s.fullbright;
        console_print(console, fmt::format("Fullbright {}", true_false(s.fullbright)));
    } else if (std::holds_alternative<cc::Quit>(command)) {
        return true;
    }
    return false;
}

bool run_console_step(ViewerState& s) {
    const bool close_keys =
        s.console.open && s.focused &&
        (key_action(s.input, s.preferences, s.shell->input(), platform::keys::ESCAPE, ActionMode::Pressed) ||
         (s.input.pressed_buttons & (PAD_START_BIT | pad_button_bit("B"))) != 0);
    if (s.console_key || close_keys) toggle_console(s);
    if (!s.console.open || !s.focused) return false;
    const std::optional<ConsoleOutcome> outcome = update_console(s.console, s.typed, s.shell->input());
    if (!outcome) return false;
    if (const auto* reply = std::get_if<ConsoleReply>(&*outcome)) {
        console_print(s.console, reply->text);
        return false;
    }
    return execute_console_command(s, std::get<ConsoleCommand>(*outcome));
}

}  // namespace orr
