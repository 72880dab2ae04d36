// A rope's drawn centre line (its simulated points moved onto the path through
// the hands that hold it) and the triangles of the tube around that line.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math.hpp"

namespace orr {

// One hold on a rope: where it is gripped (`hand`) and where the drawn rope
// passes (`drawn_hand`).
struct RopeHold {
    std::uint64_t id = 0;
    Vec3 hand = Vec3(0.0f);
    Vec3 drawn_hand = Vec3(0.0f);
    bool operator==(const RopeHold&) const = default;
};

struct Rope {
    std::vector<Vec3> points;  // point 0 is the anchor; at least one
    std::vector<Vec3> previous;
    std::vector<RopeHold> hold_path;
    bool was_held = false;
    Vec3 last_hand = Vec3(0.0f);
    std::uint64_t id = 0;
    Vec3 anchor = Vec3(0.0f);
    float length = 0.0f;
    float clock = 0.0f;
};

struct RopeSample {
    float t = 0.0f;  // distance along the rope from the anchor
    Vec3 position = Vec3(0.0f);
    bool operator==(const RopeSample&) const = default;
};

inline constexpr std::uint32_t ROPE_RING_VERTICES = 9;
// A tube mesh takes 16-bit indices: at most this many samples make rings.
inline constexpr std::size_t MAX_ROPE_SAMPLES = 65535 / ROPE_RING_VERTICES;

std::vector<RopeSample> rope_samples(const Rope& rope);
std::vector<std::uint16_t> rope_tube_indices(const Rope& rope);
// The triangles joining `rings` rings of nine vertices, in order.
std::vector<std::uint16_t> rope_ring_indices(std::size_t rings);

}  // namespace orr
