// Performances a character plays over its movement: talking gestures during
// dialogue, a pain reaction and idle performances when left standing. This
// holds which clip runs and for how long and the idle timer; what the clips
// attach and how their pose is sampled join when the character draws them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "story/story_runtime.hpp"

namespace orr {

inline constexpr std::string_view PAIN_CLIP = "pain_front";
inline constexpr std::string_view READY_CLIP = "ready_2_base01";
inline constexpr std::string_view IDLE_BASE_CLIP = "idle_base_01";
inline constexpr float READY_IDLE_SECONDS = 25.0f;
inline constexpr float WEAPON_IDLE_SECONDS = 40.0f;
inline constexpr float ACTING_FADE_SECONDS = 0.15f;

struct ActingClip {
    std::uint32_t frame_count = 0;
    float frame_time = 0.0f;  // seconds per frame
    float length() const { return static_cast<float>(frame_count) * frame_time; }
};

struct ActingState {
    std::map<std::string, ActingClip, std::less<>> clips;
    std::optional<std::string> current;
    float time = 0.0f;
    std::optional<std::string> requested_gesture;
    bool hurt = false;
    float idle_time = 0.0f;
    std::uint64_t idle_rotation = 0;
    std::uint32_t weapon_key = 0;
};

struct ActingInputs {
    bool full_body = false;
    bool may_act = false;
    bool interrupted = false;
    std::uint32_t weapon = 0;
};

// The clip is sampled at `time` with `weight`; the idle base loops.
struct ActingBlend {
    std::string clip;
    float time = 0.0f;
    float weight = 0.0f;
    bool loop = false;
};

bool is_acting_clip(std::string_view name);
std::string_view weapon_idle_prefix(std::uint32_t weapon);

void start_acting_clip(ActingState& acting, std::string_view name);
void step_acting(ActingState& acting, float dt, const ActingInputs& inputs);
// A 0.15 s fade in and out over the clip's length.
float acting_clip_weight(float time, float length);
std::optional<ActingBlend> acting_blend(const ActingState& acting, bool full_body);

// Requests Zurod's talking gesture for the current line: "talk_01".."talk_04",
// or "talk_gnomes_01".."03" in a conversation with a gnome speaker, chosen by
// a hash of the line's voice; none when she is not the current speaker.
void zurod_talk_clip(ActingState& acting, const story::StoryRuntime& story);

}  // namespace orr
