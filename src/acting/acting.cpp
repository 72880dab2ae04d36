#include "acting/acting.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <fmt/format.h>

namespace orr {

namespace {

constexpr std::array<std::string_view, 10> IDLE_PREFIXES = {
    "knife_idle", "cards_idle", "mallet_idle", "jbomb_idle", "wand_idle",
    "jacks_idle", "dice_idle",  "staff_idle",  "buss_idle",  "idle_base_01_play",
};
constexpr std::array<std::string_view, 10> NAMED_CLIPS = {
    "talk_01", "talk_02", "talk_03", "talk_04", PAIN_CLIP, IDLE_BASE_CLIP, READY_CLIP,
    "talk_gnomes_01", "talk_gnomes_02", "talk_gnomes_03",
};

bool is_weapon_idle_of(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix) || name.size() == prefix.size()) return false;
    return std::ranges::all_of(name.substr(prefix.size()), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_zurod(std::string_view speaker) { return speaker == "zurod" || speaker == "player" || speaker == "fakeplayer"; }

bool is_current(const ActingState& a, std::string_view name) { return a.current && *a.current == name; }

// A clip the model lacks cannot run: asking for it changes nothing.
bool make_current(ActingState& a, std::string_view name) {
    if (!a.clips.contains(name)) return false;
    a.current = std::string(name);
    a.time = 0.0f;
    return true;
}

void advance_clip(ActingState& a, float dt) {
    if (!a.current) return;
    const auto clip = a.clips.find(*a.current);
    const float length = clip == a.clips.end() ? 0.0f : clip->second.length();
    if (a.time >= length) {
        a.current.reset();
        return;
    }
    a.time = std::min(a.time + dt, length);
}

void stop_unless_pain(ActingState& a, float dt) {
    if (!is_current(a, PAIN_CLIP)) a.current.reset();
    a.idle_time = 0.0f;
    advance_clip(a, dt);
}

void idle(ActingState& a, float dt) {
    const float before = a.idle_time;
    a.idle_time += dt;
    if (before < READY_IDLE_SECONDS && a.idle_time >= READY_IDLE_SECONDS) {
        make_current(a, READY_CLIP);
    } else if (a.idle_time >= WEAPON_IDLE_SECONDS) {
        const std::string_view prefix = weapon_idle_prefix(a.weapon_key);
        std::vector<std::string_view> idles;
        for (const auto& [name, clip] : a.clips) {
            if (is_weapon_idle_of(name, prefix)) idles.push_back(name);
        }
        if (!idles.empty()) {
            make_current(a, idles[a.idle_rotation % idles.size()]);
            a.idle_rotation += 1;
        }
        a.idle_time = READY_IDLE_SECONDS;
    }
    advance_clip(a, dt);
}

}  // namespace

bool is_acting_clip(std::string_view name) {
    if (std::ranges::find(NAMED_CLIPS, name) != NAMED_CLIPS.end()) return true;
    return std::ranges::any_of(IDLE_PREFIXES, [&](std::string_view prefix) { return is_weapon_idle_of(name, prefix); });
}

std::string_view weapon_idle_prefix(std::uint32_t weapon) {
    return IDLE_PREFIXES[std::min<std::size_t>(weapon, IDLE_PREFIXES.size() - 1)];
}

void start_acting_clip(ActingState& acting, std::string_view name) { make_current(acting, name); }

void step_acting(ActingState& a, float dt, const ActingInputs& in) {
    if (!(dt > 0.0f)) return;
    if (in.interrupted || !in.may_act || in.weapon != a.weapon_key) {
        a.current.reset();
        a.idle_time = 0.0f;
        a.hurt = false;
        a.weapon_key = in.weapon;
        return;
    }
    if (a.hurt) {
        a.hurt = false;
        a.idle_time = 0.0f;
        if (!is_current(a, PAIN_CLIP)) make_current(a, PAIN_CLIP);
        advance_clip(a, dt);
        return;
    }
    if (a.requested_gesture && a.clips.contains(*a.requested_gesture)) {
        if (!in.full_body) return stop_unless_pain(a, dt);
        a.idle_time = 0.0f;
        if (!is_current(a, *a.requested_gesture)) make_current(a, *a.requested_gesture);
        advance_clip(a, dt);
        return;
    }
    if (!in.full_body) return stop_unless_pain(a, dt);
    if (!a.current) return idle(a, dt);
    if (a.current->starts_with("talk_")) return stop_unless_pain(a, dt);
    advance_clip(a, dt);
}

float acting_clip_weight(float time, float length) {
    return std::clamp((length - time) / ACTING_FADE_SECONDS, 0.0f, 1.0f) * std::min(time / ACTING_FADE_SECONDS, 1.0f);
}

std::optional<ActingBlend> acting_blend(const ActingState& a, bool full_body) {
    if (a.current) {
        const auto clip = a.clips.find(*a.current);
        const float length = clip == a.clips.end() ? 0.0f : clip->second.length();
        return ActingBlend{*a.current, a.time, acting_clip_weight(a.time, length), false};
    }
    if (full_body && a.idle_time >= READY_IDLE_SECONDS)
        return ActingBlend{std::string(IDLE_BASE_CLIP), a.idle_time - READY_IDLE_SECONDS, 1.0f, true};
    return std::nullopt;
}

void zurod_talk_clip(ActingState& acting, const story::StoryRuntime& story) {
    acting.requested_gesture.reset();
    if (!story.current || story.line >= story.current->lines.size()) return;
    const story::DialogueLine& line = story.current->lines[story.line];
    if (!is_zurod(line.speaker)) return;
    const bool gnomes = std::ranges::any_of(story.current->lines, [](const story::DialogueLine& l) {
        return l.speaker.find("gnome") != std::string::npos;
    });
    const std::uint64_t count = gnomes ? 3 : 4;
    std::uint64_t h = 0;
    for (const char c : line.voice) h = h * 31 + static_cast<unsigned char>(c);
    acting.requested_gesture = fmt::format("{}{:02}", gnomes ? "talk_gnomes_" : "talk_", h % count + 1);
}

}  // namespace orr
