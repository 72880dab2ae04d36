// The queen lair's particles: the teleport sphere, the Queen's death light,
// Zurod's halo, the finale projectiles, the tentacles' blood bursts and the
// body's death sprays. Each row is one call of the generic update.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "particles/level_pieces.hpp"

namespace orr::qlair {

// What the rows read of the lair's state.
struct LairState {
    std::uint8_t phase = 0;
    std::uint8_t teleport_state = 0;
    float death_clock = 0.0f;
    bool halo = false;
    float halo_clock = 0.0f;
    Transform zurod;
    float sphere_clock = 0.0f;
    Vec3 sphere_point{0.0f};
    bool pull = false;
    std::map<std::string, Transform, std::less<>> spots;
    // The length of the Queen's teleport clip (by her health) and of the big
    // tentacle's "death_pullthrough" (none when it lacks the clip).
    float teleport_clip_length = 0.0f;
    std::optional<float> pullthrough_length;
};

// "pullsparkle" while pulling, else "sparkle" born before 1.666 s; from the
// end of the teleport clip, in teleport states 7 to 9.
std::optional<EmitterRow> sphere_row(const LairState& state);
// From 16 s of her first form's death until the pull-through clip + 24.5 s.
std::optional<EmitterRow> death_light_row(const LairState& state);
// Above Zurod while the halo is on, on the halo model's tag.
std::optional<EmitterRow> halo_row(const LairState& state, const TagModel& halo_model);
// A flying finale projectile's effect along its recorded path.
std::optional<EmitterRow> finale_projectile_row(const FinaleProjectile& projectile);

// A collapsed tentacle's bursts: while 0 < health <= 25 (health not 0).
bool tentacle_bursts_run(float health);
// Per tentacle (0 to 3) the four bursts: the system and the tag, in order.
const std::array<std::pair<std::string_view, std::string_view>, 4>& tentacle_bursts(std::size_t tentacle);
// The two spray tags of the body's death clip; none for another clip.
std::optional<std::array<std::string_view, 2>> death_spray_tags(std::string_view body_clip);

}  // namespace orr::qlair
