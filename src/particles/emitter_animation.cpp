#include "particles/emitter_animation.hpp"

#include <cmath>

#include "core/float.hpp"
#include "core/rotation.hpp"
#include "particles/light_style/light_style.hpp"

namespace orr {

namespace {

void sample_light_styles(ParticleSystem& system, float time) {
    for (Emitter& e : system.emitters) {
        const bool track = e.art && e.art->light_track.has_value();
        if (!track) {
            e.light_sample.reset();
            continue;
        }
        e.light_sample = sample_light_style(*e.art->light_track, time);
    }
}

void pose_tag(Emitter& e, const EmitterOwner& owner, float t) {
    const EmitterDeclaration& d = e.declaration();
    if (!d.tag || !owner.prop) return;
    const auto pos = owner.prop->tag_positions.find(*d.tag);
    const auto rot = owner.prop->tag_rotations.find(*d.tag);
    if (pos == owner.prop->tag_positions.end() || rot == owner.prop->tag_rotations.end()) return;
    const std::size_t n = pos->second.size();
    // An empty track, or tracks of unequal length, cannot be posed.
    if (n == 0 || rot->second.size() != n) return;
    const float frames = static_cast<float>(n);
    float f = std::fmod(t / owner.frame_time, frames);
    if (f < 0.0f) f += frames;
    // A clock that is not finite would pose at NaN: the transform stays.
    if (!std::isfinite(f)) return;
    const std::size_t k = std::min(saturating_cast<std::size_t>(std::floor(f)), n - 1);
    const std::size_t k2 = (k + 1) % n;
    const float a = f - std::trunc(f);
    const Vec3& p0 = pos->second[k];
    const Vec3& p1 = pos->second[k2];
    e.local_translation = (p0 + (p1 - p0) * a) * owner.scale;
    e.local_rotation = slerp_rotation(rot->second[k], rot->second[k2], a);
    e.world_position = owner.origin + rotate_vector(owner.rotation, e.local_translation);
    e.world_rotation = quat_product(owner.rotation, e.local_rotation);
}

}  // namespace

void animate_emitters(ParticleSystem& system, float time) {
    const float t = std::fmax(time, 0.0f);
    sample_light_styles(system, time);
    for (const EmitterOwner& owner : system.owners) {
        const AnimationState state = run_model_animation_events(owner.events, owner.animation, time,
                                                                owner.animation_length, owner.frame_time, true);
        for (Emitter& e : system.emitters) {
            if (e.owner != owner.entity) continue;
            const auto it = state.emitters.find(e.declaration().name);
            e.animation_state = it == state.emitters.end() ? 2 : (it->second ? 1 : 0);
            pose_tag(e, owner, t);
        }
    }
}

}  // namespace orr
