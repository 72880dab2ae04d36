#include "animation_events/animation_events.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "assets/asset_pack.hpp"
#include "assets/tokenizer.hpp"
#include "bsp/entity_values.hpp"
#include "core/float.hpp"
#include "core/text.hpp"

namespace orr {

namespace {

constexpr float MAX_LIFETIME = 60.0f;
constexpr float MIN_ATTACH_SCALE = 0.01f;
constexpr float MAX_ATTACH_SCALE = 10.0f;
constexpr std::uint64_t MAX_EXTRA_PASSES = 32;

using Defines = std::map<std::string, std::string, std::less<>>;

enum class Section { None, Client, Server };

struct FrameSpec {
    EventFrame when;
    std::uint32_t frame = 0;
};

std::optional<FrameSpec> frame_specifier(std::string_view t) {
    if (t == "entry" || t == "enter") return FrameSpec{EventFrame::Entry};
    if (t == "first") return FrameSpec{EventFrame::Frame, 0};
    if (t == "last") return FrameSpec{EventFrame::Last};
    if (t == "exit") return FrameSpec{EventFrame::Exit};
    std::string_view digits = t;
    if (digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint32_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return FrameSpec{EventFrame::Frame, value};
}

bool is_client_command(std::string_view t) { return t == "sound" || t == "emitteron" || t == "emitteroff"; }
bool is_server_command(std::string_view t) {
    return t == "surface" || t == "spawngib" || t == "hideweapon" || t == "attachmodel" || t == "removeattachedmodel";
}
bool is_command(std::string_view t) { return is_client_command(t) || is_server_command(t); }

bool ends_with_clip_file(std::string_view t) { return t.ends_with(".tan") || t.ends_with(".ska"); }

std::optional<float> finite_number(std::string_view t) {
    auto v = parse_entity_float(t);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

float clamp_range(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

std::string strip_model_path(std::string_view name) {
    while (name.starts_with("models/")) name.remove_prefix(7);
    while (name.ends_with(".tik")) name.remove_suffix(4);
    return std::string(name);
}

std::optional<EventCommand> make_command(std::string_view name, const std::vector<std::string_view>& args,
                                         const Defines& defines) {
    auto arg = [&](std::size_t k) { return k >= 1 && k <= args.size() ? args[k - 1] : std::string_view(); };
    using namespace event_command;
    if (name == "sound") {
        std::string sound = expand_tiki_defines(arg(1), defines);
        if (!sound.starts_with("sound/")) return std::nullopt;
        const float volume = clamp_range(finite_number(arg(3)).value_or(1.0f), 0.0f, 1.0f);
        return Sound{std::move(sound), volume};
    }
    if (name == "emitteron" || name == "emitteroff") return EmitterSwitch{std::string(arg(1)), name == "emitteron"};
    if (name == "surface") {
        if (arg(2) != "+nodraw" && arg(2) != "-nodraw") return std::nullopt;
        return Surface{std::string(arg(1)), arg(2) == "+nodraw"};
    }
    if (name == "spawngib") {
        auto vector = parse_entity_vector(arg(1));
        if (!vector) return std::nullopt;
        return SpawnGib{std::string(arg(4)), std::string(arg(5)), std::string(arg(6)), *vector};
    }
    if (name == "hideweapon") {
        if (arg(1) != "0" && arg(1) != "1") return std::nullopt;
        return HideWeapon{arg(1) == "1"};
    }
    if (name == "attachmodel") {
        if (!arg(1).ends_with(".tik")) return std::nullopt;
        AttachModel attach;
        attach.model = strip_model_path(arg(1));
        attach.tag = std::string(arg(2));
        attach.scale = clamp_range(finite_number(arg(3)).value_or(1.0f), MIN_ATTACH_SCALE, MAX_ATTACH_SCALE);
        if (auto life = finite_number(arg(6)); life && *life > 0.0f) {
            attach.has_lifetime = true;
            attach.lifetime = std::min(*life, MAX_LIFETIME);
        }
        return attach;
    }
    if (name == "removeattachedmodel") return RemoveAttachedModel{std::string(arg(1))};
    return std::nullopt;
}

// An event of one pass with its time inside the pass; nothing when it never
// happens in that pass.
std::optional<float> event_time(const AnimationEvent& e, std::uint64_t pass, float duration, float frame_time,
                                bool looping) {
    float t = 0.0f;
    switch (e.when) {
        case EventFrame::Entry: t = 0.0f; break;
        case EventFrame::Frame: t = static_cast<float>(e.frame) * frame_time; break;
        case EventFrame::Last: t = std::max(duration - frame_time, 0.0f); break;
        case EventFrame::Exit: t = duration; break;
    }
    if (e.when == EventFrame::Exit) {
        if (looping) return std::nullopt;
    } else if (!(t < duration)) {
        return std::nullopt;
    }
    if (looping && e.when == EventFrame::Entry && pass != 0) return std::nullopt;
    return t;
}

struct Timed {
    float time;
    const AnimationEvent* event;
};

void sort_by_time(std::vector<Timed>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const Timed& a, const Timed& b) { return TotalOrderLess{}(a.time, b.time); });
}

}  // namespace

std::string expand_tiki_defines(std::string_view token, const Defines& defines) {
    std::string out(token);
    std::replace(out.begin(), out.end(), '\\', '/');
    for (const auto& [name, value] : defines) {
        const std::string key = "$" + name + "$";
        std::string next;
        std::size_t at = 0;
        while (true) {
            auto found = out.find(key, at);
            if (found == std::string::npos) break;
            next.append(out, at, found - at);
            next += value;
            at = found + key.size();
        }
        next.append(out, at, std::string::npos);
        out = std::move(next);
    }
    return out;
}

Result<AnimationEvents> load_tiki_animation_events(std::string_view text) {
    // The tokenizer needs UTF-8; readers decode first, a stray byte must not matter.
    std::string repaired;
    if (!validate_utf8(text)) {
        repaired = decode_utf8_lossy(text);
        text = repaired;
    }
    const auto tokens = TRY(tokenize(text));
    Defines defines;
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i)
        if (tokens[i] == "$define") defines.insert_or_assign(tokens[i + 1], tokens[i + 2]);

    auto starts_event = [&](std::size_t i) {
        return i + 1 < tokens.size() && frame_specifier(tokens[i]) && is_command(tokens[i + 1]);
    };

    AnimationEvents events;
    int depth = 0;
    bool in_animations = false;
    Section section = Section::None;
    std::string clip;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        if (t == "{") {
            ++depth;
            continue;
        }
        if (t == "}") {
            if (depth <= 3) section = Section::None;
            if (depth == 1) in_animations = false;
            if (depth > 0) --depth;
            continue;
        }
        if (depth == 0 && t == "animations") {
            in_animations = true;
            continue;
        }
        if (!in_animations) continue;
        if (depth == 1) {
            if (i + 1 < tokens.size() && ends_with_clip_file(tokens[i + 1])) clip = t;
            continue;
        }
        if (depth == 2) {
            if (t == "client") section = Section::Client;
            else if (t == "server") section = Section::Server;
            continue;
        }
        if (depth != 3 || section == Section::None || i + 1 >= tokens.size()) continue;
        auto spec = frame_specifier(t);
        if (!spec) continue;
        const std::string& command = tokens[i + 1];
        const bool accepted = section == Section::Client ? is_client_command(command) : is_server_command(command);
        if (!accepted) continue;
        std::vector<std::string_view> args;
        for (std::size_t k = i + 2; k < tokens.size() && tokens[k] != "}" && !starts_event(k); ++k)
            args.push_back(tokens[k]);
        if (auto made = make_command(command, args, defines))
            events[clip].push_back(AnimationEvent{std::move(*made), spec->when, spec->frame});
    }
    return events;
}

Result<AnimationEvents> read_animation_script(AssetPack& pack, std::string_view path) {
    auto bytes = TRY(read_asset_bytes(pack, path));
    return load_tiki_animation_events(decode_utf8_lossy(std::span<const std::uint8_t>(bytes)));
}

Result<AnimationEvents> read_animation_event_file(AssetPack& pack, std::string_view path) {
    return read_animation_script(pack, path);
}

std::vector<const AnimationEvent*> collect_animation_events(const AnimationEvents& events, std::string_view clip,
                                                            const EventWindow& w) {
    std::vector<const AnimationEvent*> out;
    if (!std::isfinite(w.from) || !std::isfinite(w.to) || !std::isfinite(w.duration) || !std::isfinite(w.frame_time))
        return out;
    if (w.from < 0.0f || !(w.from < w.to) || !(w.duration > 0.0f) || !(w.frame_time > 0.0f)) return out;
    auto found = events.find(clip);
    if (found == events.end()) return out;

    std::uint64_t first = 0, last = 0;
    if (w.looping) {
        first = saturating_cast<std::uint64_t>(std::floor(w.from / w.duration));
        const std::uint64_t to_pass = saturating_cast<std::uint64_t>(std::floor(w.to / w.duration));
        last = std::min(first + MAX_EXTRA_PASSES, to_pass);
    }
    std::vector<Timed> taken;
    for (std::uint64_t pass = first; pass <= last; ++pass) {
        for (const auto& e : found->second) {
            auto t = event_time(e, pass, w.duration, w.frame_time, w.looping);
            if (!t) continue;
            const float absolute = static_cast<float>(pass) * w.duration + *t;
            const bool at_start = pass == 0 && w.include_entry && *t == 0.0f;
            if (e.when == EventFrame::Entry) {
                if (at_start) taken.push_back({absolute, &e});
            } else if (at_start || (w.from < absolute && absolute <= w.to)) {
                taken.push_back({absolute, &e});
            }
        }
        if (pass == UINT64_MAX) break;
    }
    sort_by_time(taken);
    out.reserve(taken.size());
    for (const auto& t : taken) out.push_back(t.event);
    return out;
}

AnimationState run_model_animation_events(const AnimationEvents& events, std::string_view clip, float time,
                                          float duration, float frame_time, bool looping) {
    AnimationState state;
    if (!std::isfinite(time) || !(duration > 0.0f)) return state;
    if (time < 0.0f) time = 0.0f;
    auto found = events.find(clip);
    if (found == events.end()) return state;

    std::vector<std::uint64_t> passes = {0};
    if (looping) {
        const std::uint64_t n = saturating_cast<std::uint64_t>(std::floor(time / duration));
        if (n == 1) passes.push_back(1);
        else if (n >= 2) passes.insert(passes.end(), {n - 1, n});
    }
    std::vector<Timed> timed;
    for (std::uint64_t pass : passes)
        for (const auto& e : found->second)
            if (auto t = event_time(e, pass, duration, frame_time, looping))
                timed.push_back({static_cast<float>(pass) * duration + *t, &e});
    sort_by_time(timed);

    std::set<std::string, std::less<>> expired;
    using namespace event_command;
    for (const auto& [at, event] : timed) {
        if (!(at <= time)) continue;
        if (auto* attach = std::get_if<AttachModel>(&event->command)) {
            state.removed.erase(attach->tag);
            state.removed.erase(attach->model);
            const float age = time - at;
            state.attachments.insert_or_assign(attach->tag, Attachment{attach->model, attach->scale, age});
            if (attach->has_lifetime && attach->lifetime <= age) expired.insert(attach->tag);
            else expired.erase(attach->tag);
        } else if (auto* remove = std::get_if<RemoveAttachedModel>(&event->command)) {
            state.removed.insert(remove->name);
            const std::string model = strip_model_path(remove->name);
            std::erase_if(state.attachments,
                          [&](const auto& entry) { return entry.first == remove->name || entry.second.model == model; });
        } else if (auto* hide = std::get_if<HideWeapon>(&event->command)) {
            state.hide_weapon = hide->hide;
        } else if (auto* surface = std::get_if<Surface>(&event->command)) {
            state.surfaces.emplace_back(surface->name, surface->hidden);
        } else if (auto* emitter = std::get_if<EmitterSwitch>(&event->command)) {
            state.emitters.insert_or_assign(emitter->name, emitter->on);
        }
    }
    for (const auto& tag : expired) state.attachments.erase(tag);
    return state;
}

}  // namespace orr
