// Pieces the owners of analytic emitters share: a gate and a placement per
// binding, the actor that answers tag poses, trails, tag composition and the
// switched gate over a clip's animation events.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "animation_events/animation_events.hpp"
#include "core/math.hpp"
#include "particles/model_emitters.hpp"

namespace orr {

// One owner's two functions for the generic update.
struct OwnerBinding {
    EmitterGate gate;
    EmitterPlacement placement;
};

// A posed model as the owners see it: a tag's transform in model space for a
// clip at a time (none when the model lacks the tag or the clip), and clip
// lengths.
struct EmitterActor {
    std::function<std::optional<Transform>(std::string_view clip, float time, std::string_view tag)> tag_pose;
    std::function<std::optional<float>(std::string_view clip)> clip_length;
};

// A tag model: first-frame tag positions and the model's own scale.
struct TagModel {
    std::map<std::string, Vec3, std::less<>> tags;
    float scale = 1.0f;
};

// A pose at a time, oldest first.
struct TrailSample {
    float time = 0.0f;
    Transform pose;
    bool operator==(const TrailSample&) const = default;
};

// The tag on the actor put into the world: rotation base x tag, position
// base + rotate(base, scale x tag position).
Transform compose_actor_tag(const Transform& base, float scale, const Transform& tag);
// The actor's tag in the world, the clip repeating or held at its end; none
// when the actor lacks the tag or the clip.
std::optional<Transform> compute_actor_tag_transform(const EmitterActor& actor, std::string_view tag,
                                                     std::string_view clip, float time, const Transform& base,
                                                     float scale, bool looping);
// The tag's first-frame position x the model's scale x scale, placed by the
// pose; the pose's position for a tag the model lacks.
Vec3 find_model_tag(const TagModel& model, const Transform& pose, std::string_view tag, float scale);
// Bisection over the trail: before the first sample the first, after the
// last the last, between two a blend; the fallback for an empty trail.
Transform sample_trail(const std::vector<TrailSample>& trail, float t, const Transform& fallback);
// A turn of `yaw` radians about +Z at the position.
Transform yaw_transform(float yaw, Vec3 position);
// c mod d, plus |d| when negative.
float looping_clip_time(float c, float d);

// The emitter switches of a clip's events up to the birth time; the switch of
// the emitter's name when present, else start_off decides.
struct ClipEvents {
    const AnimationEvents* events = nullptr;
    std::string clip;
    float length = 0.0f;
    float frame_time = 0.0f;
    bool looping = false;
};
bool switched_gate(const ClipEvents& clip, const Emitter& emitter, float birth);
// Every emitter and serial passes.
bool open_gate(const Emitter&, float);

}  // namespace orr
