#include "audio/world/helpers.hpp"

#include <array>

#include "collision/box_trace.hpp"

namespace orr::audio {
namespace {

constexpr std::string_view ZUROD_FOLDER = "sound/character/zurod/";
constexpr float ENCLOSURE_REACH = 600.0f;

}  // namespace

std::optional<std::uint8_t> classify_zurod_voice(std::string_view path) {
    if (!path.starts_with(ZUROD_FOLDER)) return std::nullopt;
    const std::string_view file = path.substr(ZUROD_FOLDER.size());
    constexpr std::array<std::string_view, 4> CLASSES = {"pain", "choke", "gasp", "death"};
    for (std::size_t c = 0; c < CLASSES.size(); ++c) {
        if (file.starts_with(CLASSES[c])) return static_cast<std::uint8_t>(c);
    }
    return std::nullopt;
}

float estimate_enclosure(const CollisionWorld& world, Vec3 point) {
    const std::array<Vec3, 6> directions = {Vec3(1, 0, 0),  Vec3(-1, 0, 0), Vec3(0, 1, 0),
                                            Vec3(0, -1, 0), Vec3(0, 0, 1),  Vec3(0, 0, -1)};
    float sum = 0.0f;
    for (const Vec3& d : directions) {
        const Trace t = trace_box(world, point, point + d * ENCLOSURE_REACH, Vec3(0.0f));
        sum += t.start_solid ? 0.0f : 1.0f - t.fraction;
    }
    return sum / 6.0f;
}

}  // namespace orr::audio
