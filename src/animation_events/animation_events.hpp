// Timed commands of a model definition's animation clips (sounds, attached
// models, hidden surfaces, emitters, gibs), and their evaluation: which fall
// into a frame's time window, and the state a clip has reached at a moment.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/error.hpp"
#include "core/math.hpp"

namespace orr {

struct AssetPack;

namespace event_command {
struct Sound {
    std::string name;
    float volume = 1.0f;
    bool operator==(const Sound&) const = default;
};
struct AttachModel {
    std::string model;
    std::string tag;
    bool has_lifetime = false;
    float lifetime = 0.0f;
    float scale = 1.0f;
    bool operator==(const AttachModel&) const = default;
};
struct RemoveAttachedModel {
    std::string name;
    bool operator==(const RemoveAttachedModel&) const = default;
};
struct HideWeapon {
    bool hide = false;
    bool operator==(const HideWeapon&) const = default;
};
struct Surface {
    std::string name;
    bool hidden = false;
    bool operator==(const Surface&) const = default;
};
struct EmitterSwitch {
    std::string name;
    bool on = false;
    bool operator==(const EmitterSwitch&) const = default;
};
struct SpawnGib {
    std::string first, second, third;  // arguments 4, 5 and 6
    Vec3 vector{0.0f};                 // argument 1
    bool operator==(const SpawnGib&) const = default;
};
}  // namespace event_command

using EventCommand = std::variant<event_command::Sound, event_command::AttachModel, event_command::RemoveAttachedModel,
                                  event_command::HideWeapon, event_command::Surface, event_command::EmitterSwitch,
                                  event_command::SpawnGib>;

enum class EventFrame : std::uint8_t { Entry = 0, Frame = 1, Last = 2, Exit = 3 };

struct AnimationEvent {
    EventCommand command;
    EventFrame when = EventFrame::Entry;
    std::uint32_t frame = 0;  // with EventFrame::Frame
    bool operator==(const AnimationEvent&) const = default;
};

// Clip name as written -> its events in file order.
using AnimationEvents = std::map<std::string, std::vector<AnimationEvent>, std::less<>>;

struct Attachment {
    std::string model;
    float scale = 1.0f;
    float age = 0.0f;  // seconds since the attaching event
    bool operator==(const Attachment&) const = default;
};

struct AnimationState {
    std::vector<std::pair<std::string, bool>> surfaces;  // (name, hidden) in event order
    std::map<std::string, Attachment, std::less<>> attachments;
    std::set<std::string, std::less<>> removed;
    std::map<std::string, bool, std::less<>> emitters;
    bool hide_weapon = false;
};

struct EventWindow {
    float from = 0.0f;  // exclusive
    float to = 0.0f;    // inclusive
    float duration = 0.0f;
    float frame_time = 0.0f;
    bool looping = false;
    bool include_entry = false;
};

Result<AnimationEvents> read_animation_script(AssetPack& pack, std::string_view path);
Result<AnimationEvents> read_animation_event_file(AssetPack& pack, std::string_view path);
Result<AnimationEvents> load_tiki_animation_events(std::string_view text);

std::vector<const AnimationEvent*> collect_animation_events(const AnimationEvents& events, std::string_view clip,
                                                            const EventWindow& window);
AnimationState run_model_animation_events(const AnimationEvents& events, std::string_view clip, float time,
                                          float duration, float frame_time, bool looping);

// "$name$" replaced by its definition, every definition in name order, after
// backslashes became slashes.
std::string expand_tiki_defines(std::string_view token, const std::map<std::string, std::string, std::less<>>& defines);

}  // namespace orr
