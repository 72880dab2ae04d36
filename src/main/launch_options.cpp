#include "main/launch_options.hpp"

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "bsp/entity_values.hpp"
#include "core/std_output.hpp"
#include "main/mode_options.hpp"
#include "main/usage.hpp"
#include "preferences/settings_folder.hpp"

namespace orr {

namespace {

Error fail(std::string_view message) { return Error(std::string(message)); }

// Digits are taken left to right, so an overflow is found before a bad
// character that follows it, as the standard number reader does.
template <class U>
Result<U> parse_unsigned(std::string_view text) {
    if (text.empty()) return fail("cannot parse integer from empty string");
    std::string_view digits = text;
    if (digits.front() == '+') {
        digits.remove_prefix(1);
        if (digits.empty()) return fail("invalid digit found in string");
    }
    U value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return fail("invalid digit found in string");
        const U digit = static_cast<U>(c - '0');
        if (value > (std::numeric_limits<U>::max() - digit) / 10) return fail("number too large to fit in target type");
        value = static_cast<U>(value * 10 + digit);
    }
    return value;
}

Result<CoopPlayer> parse_coop_player(std::string_view text, std::string_view refusal) {
    if (text == "blue") return CoopPlayer::Blue;
    if (text == "red") return CoopPlayer::Red;
    return fail(refusal);
}

class Cursor {
public:
    explicit Cursor(std::span<const std::string> args) : args_(args) {}
    bool done() const { return next_ >= args_.size(); }
    const std::string& take() { return args_[next_++]; }
    // The next argument, whatever it looks like, as the value of an option.
    Result<std::string> value(std::string_view missing) {
        if (done()) return fail(missing);
        return take();
    }

private:
    std::span<const std::string> args_;
    std::size_t next_ = 0;
};

Result<CoopLaunch*> need_role(LaunchOptions& o, std::string_view refusal) {
    if (!o.coop) return fail(refusal);
    return &*o.coop;
}

// The value options; false when `arg` is none of them.
Result<bool> scan_value_option(const std::string& arg, Cursor& in, LaunchOptions& o) {
    if (arg == "--map") {
        o.map = TRY(in.value("--map requires a map name"));
        o.map_given = true;
    } else if (arg == "--entry") {
        o.entry = TRY(in.value("--entry requires a named entrance"));
    } else if (arg == "--data") {
        o.data_dir = TRY(in.value("--data requires a base folder"));
        o.data_given = true;
        o.data_source.reset();
    } else if (arg == "--save-dir") {
        o.saves_dir = TRY(in.value("--save-dir requires a folder"));
        o.saves_given = true;
    } else if (arg == "--profile") {
        std::string folder = TRY(in.value("--profile requires a folder"));
        o.saves_dir = (std::filesystem::path(folder) / "saves").string();
        o.saves_given = true;
        // Before any thread exists: every later settings lookup of this
        // process sees the profile.
        ::setenv(std::string(SETTINGS_DIR_ENV).c_str(), folder.c_str(), 1);
    } else if (arg == "--load") {
        o.load = TRY(parse_load_slot(TRY(in.value("--load requires quick, auto or slot1-slot4"))));
    } else if (arg == "--difficulty") {
        o.difficulty = TRY(parse_difficulty(TRY(in.value("--difficulty requires a name"))));
    } else if (arg == "--frames") {
        const std::uint64_t frames = TRY(parse_u64(TRY(in.value("--frames requires a positive count"))));
        if (frames == 0) return fail("--frames must be positive");
        o.frames = frames;
    } else if (arg == "--capture") {
        o.capture = TRY(in.value("--capture requires a PNG path"));
    } else if (arg == "--audio-capture") {
        o.audio_capture = TRY(in.value("--audio-capture requires a WAV path"));
    } else if (arg == "--start-at") {
        const std::string text = TRY(in.value("--start-at requires quoted feet coordinates x y z"));
        auto position = parse_entity_vector(text);
        if (!position) return fail("Invalid starting coordinates");
        o.start_at = *position;
    } else if (arg == "--movie") {
        constexpr std::string_view refusal = "--movie needs opening or ending";
        std::string name = TRY(in.value(refusal));
        if (name != "opening" && name != "ending") return fail(refusal);
        o.movie = std::move(name);
        o.mode = "story-movie";
    } else if (arg == "--story-preview") {
        o.story_preview = TRY(in.value("--story-preview needs an event name"));
    } else if (arg == "--registry-record") {
        o.registry_record = TRY(in.value("--registry-record requires an output file"));
    } else if (arg == "--registry-baseline") {
        o.registry_baseline = TRY(in.value("--registry-baseline requires a hashes file"));
    } else if (arg == "--campaign-from") {
        o.campaign_from = TRY(in.value("--campaign-from requires a visit number or map[$entrance]"));
    } else if (arg == "--campaign-to") {
        o.campaign_to = TRY(in.value("--campaign-to requires a visit number or map[$entrance]"));
    } else if (arg == "--campaign-expect") {
        o.campaign_expect = TRY(in.value("--campaign-expect requires frontier=<n|map[$entrance]> or no-checkpoint"));
    } else if (arg == "--campaign-log") {
        o.campaign_log = TRY(in.value("--campaign-log requires a file name"));
    } else if (arg == "--coop-host" || arg == "--coop-join") {
        CoopLaunch coop;
        coop.invite_file = TRY(in.value("Co-op requires an invite file"));
        coop.role = arg == "--coop-host" ? CoopRole::Host : CoopRole::Guest;
        o.coop = std::move(coop);
    } else if (arg == "--coop-route-driver") {
        std::string file = TRY(in.value("--coop-route-driver requires a local command file"));
        CoopLaunch* coop = TRY(need_role(o, "Choose a co-op role before --coop-route-driver"));
        coop->route_driver = std::move(file);
        coop->drive = true;
    } else if (arg == "--coop-death-check") {
        CoopLaunch* coop = TRY(need_role(o, "Choose a co-op role before --coop-death-check"));
        constexpr std::string_view refusal = "--coop-death-check requires blue or red as the first victim";
        coop->first_victim = TRY(parse_coop_player(TRY(in.value(refusal)), refusal));
        coop->drive = true;
    } else if (arg == "--coop-scene-check") {
        CoopLaunch* coop = TRY(need_role(o, "Choose a co-op role before --coop-scene-check"));
        constexpr std::string_view refusal = "--coop-scene-check requires blue or red as the first arrival";
        coop->first_arrival = TRY(parse_coop_player(TRY(in.value(refusal)), refusal));
        coop->drive = true;
    } else if (arg == "--coop-delay-ms" || arg == "--coop-jitter-ms") {
        const std::uint16_t ms = TRY(parse_u16(TRY(in.value("Co-op network delay requires milliseconds"))));
        if (ms > 500) return fail("Co-op test delay must be between 0 and 500 ms");
        CoopLaunch* coop = TRY(need_role(o, "Choose a co-op role before network test conditions"));
        (arg == "--coop-delay-ms" ? coop->delay_ms : coop->jitter_ms) = ms;
    } else {
        return false;
    }
    return true;
}

// The flags without a value (help aside); false when `arg` is none of them.
Result<bool> scan_flag(const std::string& arg, LaunchOptions& o) {
    if (arg == "--new-game") o.new_game = true;
    else if (arg == "--fly") o.fly = true;
    else if (arg == "--no-audio") o.no_audio = true;
    else if (arg == "--hud-preview") o.hud_preview = true;
    else if (arg == "--weapon-preview") o.weapon_preview = true;
    else if (arg == "--npc-preview") o.npc_preview = true;
    else if (arg == "--combat-preview") o.combat_preview = true;
    else if (arg == "--shelf-preview") o.shelf_preview = true;
    else if (arg == "--larva-preview") {
        o.larva_preview = true;
        o.map = "centipede1";
    } else if (arg == "--campaign-skip-cinematics") o.campaign_skip_cinematics = true;
    else if (arg == "--campaign-strict") o.campaign_strict = true;
    else if (arg == "--campaign-allow-retry") o.campaign_allow_retry = true;
    else if (arg == "--coop-local") TRY(need_role(o, "Use --coop-host before --coop-local"))->internet = false;
    else if (arg == "--coop-resume") TRY(need_role(o, "Choose a co-op host before --coop-resume"))->resume = true;
    else if (arg == "--coop-drive") TRY(need_role(o, "Choose a co-op role before --coop-drive"))->drive = true;
    else if (arg == "--coop-travel-check") {
        CoopLaunch* coop = TRY(need_role(o, "Choose a co-op role before --coop-travel-check"));
        coop->drive = true;
        coop->travel_check = true;
    } else if (arg == "--coop-checkpoint-check") {
        CoopLaunch* coop = TRY(need_role(o, "Choose a co-op role before --coop-checkpoint-check"));
        coop->drive = true;
        coop->checkpoint_check = true;
    } else {
        return false;
    }
    return true;
}

}  // namespace

Result<LoadSlot> parse_load_slot(std::string_view text) {
    if (text == "quick") return LoadSlot::Quick;
    if (text == "auto") return LoadSlot::Auto;
    if (text == "slot1") return LoadSlot::Slot1;
    if (text == "slot2") return LoadSlot::Slot2;
    if (text == "slot3") return LoadSlot::Slot3;
    if (text == "slot4") return LoadSlot::Slot4;
    return fail("Use quick, auto or slot1-slot4");
}

Result<std::uint64_t> parse_u64(std::string_view text) { return parse_unsigned<std::uint64_t>(text); }
Result<std::uint16_t> parse_u16(std::string_view text) { return parse_unsigned<std::uint16_t>(text); }

Result<ScanOutcome> scan_options(std::span<const std::string> args, LaunchOptions options,
                                 std::span<const LevelModule> modules, std::FILE* usage_out) {
    Cursor in(args);
    while (!in.done()) {
        const std::string& arg = in.take();
        if (arg == "-h" || arg == "--help") {
            const std::string usage = usage_text(modules);
            TRY(write_stream(usage_out, "standard output", usage));
            return ScanOutcome(HelpShown{});
        }
        if (TRY(scan_value_option(arg, in, options))) continue;
        if (TRY(scan_flag(arg, options))) continue;
        if (auto mode = mode_for_option(arg)) {
            options.mode = std::move(*mode);
            continue;
        }
        if (const CheckCommand* check = find_level_check(modules, arg)) {
            options.level_check = check;
            continue;
        }
        return Error("Unknown option: " + arg + "; use --help");
    }
    return ScanOutcome(std::move(options));
}

}  // namespace orr
