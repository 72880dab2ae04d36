#include "fortress/fortress_motion.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "collision/box_trace.hpp"
#include "core/rotation.hpp"

namespace orr::fortress {
namespace {

constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;
constexpr Vec3 ACTOR_RAISE(0.0f, 0.0f, 28.0f);

Quat about_x(float degrees) { return quat_from_euler_degrees(Vec3(degrees, 0.0f, 0.0f)); }
Quat about_y(float degrees) { return quat_from_euler_degrees(Vec3(0.0f, degrees, 0.0f)); }
Quat about_z(float degrees) { return quat_from_euler_degrees(Vec3(0.0f, 0.0f, degrees)); }

Quat sway(float age) {
    const float alpha = 3.0f * std::sin(TWO_PI * age / 12.0f) + 6.0f;
    return quat_product(about_y(3.0f), about_x(alpha));
}

// Out to 40 degrees and back within 4 s of every 8 s.
float pendulum(float age, float shift) {
    float phase = std::fmod(age - shift, 8.0f);
    if (phase < 0.0f) phase += 8.0f;
    if (phase < 2.0f) return phase / 2.0f;
    if (phase < 4.0f) return (4.0f - phase) / 2.0f;
    return 0.0f;
}

Transform at(Vec3 position, Quat rotation) { return Transform{rotation, position}; }

// The pivot swayed: the model turns about the fixed pivot.
Transform swayed(Vec3 base, Quat rotation) {
    return at(rotate_vector(rotation, base - FORTRESS_PIVOT) + FORTRESS_PIVOT, rotation);
}

bool stands_on(const ModelShape& shape, const Player& player) {
    const Trace trace = trace_box_vs_model(shape, player.feet + ACTOR_RAISE,
                                           player.feet + Vec3(0.0f, 0.0f, 25.0f), ACTOR_HALF_EXTENTS);
    return !trace.start_solid && trace.fraction < 1.0f && trace.normal.z > 0.65f && player.velocity.z <= 1.0f;
}

}  // namespace

Transform fortress_model_transform(std::string_view name, Vec3 base, const FortressMotion& m) {
    const float age = m.age;
    if (name == "hand1" || name == "hand3") return at(base, about_x(72.0f * age));
    if (name == "hand2") return at(base, about_x(-54.0f * age));
    if (name == "hand4") return at(base, about_x(54.0f * age));
    if (name == "pendulum1") return at(base, about_x(-40.0f * pendulum(age, 0.0f)));
    if (name == "pendulum2") return at(base, about_x(40.0f * pendulum(age, 4.0f)));
    if (name == "last_door" || name == "f1_changelevel") return at(base, about_z(45.0f));
    if (name == "drawbridge") return at(base - Vec3(112.0f, 0.0f, 0.0f), about_y(90.0f));
    if (name == "split_fulc") {
        const float s = m.split;
        return at(base + Vec3(0.0f, 216.0f * s, 0.0f),
                  quat_product(quat_product(about_z(-6.0f * s), about_y(-s)), about_x(-3.0f * s)));
    }
    if (name == "split_byebye") return at(base + Vec3(0.0f, 400.0f * m.split, 0.0f), QUAT_IDENTITY);
    if (name == "split_middle") return at(base + Vec3(0.0f, 220.0f * m.split, 0.0f), QUAT_IDENTITY);
    if (name == "schoolhouse") return at(base, sway(age));
    if (name == "window_portal" || name == "s1_changelevel") return swayed(base, sway(age));
    if (name == "shutter1") return swayed(base, m.shutters ? quat_product(sway(age), about_z(-75.0f)) : sway(age));
    if (name == "shutter2") return swayed(base, m.shutters ? quat_product(sway(age), about_z(75.0f)) : sway(age));
    if (name == "schoolbell") {
        return swayed(base, quat_product(sway(age), about_y(18.0f * std::sin(TWO_PI * age / 6.0f))));
    }
    return at(base, QUAT_IDENTITY);
}

bool fortress_model_present(const FortressMotion& m, std::string_view name) {
    if (name == "skymojo") return false;
    if (name == "portal_back1" || name == "window_portal") return m.returning;
    if (name == "second_portal1" || name == "skool_clip_hide") return !m.returning;
    if (name.size() < 4) return true;
    if (name.starts_with("stal")) return m.cinema.mode == CinemaMode::First;
    return true;
}

std::optional<Transform> changelevel_transform(const FortressMotion& m, std::string_view name, Vec3 base) {
    if (name == "s1_changelevel") return fortress_model_transform(name, base, m);
    if (name != "f1_changelevel") return std::nullopt;
    const Vec3 hinge(-360.0f, -2680.0f, 128.0f);
    Vec3 turned = rotate_vector(about_z(45.0f), base - hinge) + hinge;
    turned.z = base.z;
    return at(turned, about_z(45.0f));
}

Result<void> refresh_fortress_model_shapes(FortressModels& fortress, const BspMap& map) {
    for (FortressModel& model : fortress.models) {
        if (!model.solid) continue;
        const Transform t = fortress_model_transform(model.name, model.base, fortress.motion);
        model.shape = TRY(build_inline_model_shape(map, model.model_index, t.translation, t.rotation, false));
    }
    return {};
}

std::vector<std::optional<std::size_t>> find_fortress_riders(const FortressModels& fortress,
                                                             std::span<Player* const> players) {
    std::vector<std::optional<std::size_t>> riders;
    for (const Player* player : players) {
        std::optional<std::size_t> ridden;
        for (std::size_t i = 0; i < fortress.models.size() && !ridden; ++i) {
            const FortressModel& model = fortress.models[i];
            if (!model.solid || !fortress_model_present(fortress.motion, model.name)) continue;
            if (stands_on(model.shape, *player)) ridden = i;
        }
        riders.push_back(ridden);
    }
    return riders;
}

std::vector<CarriedFeet> carry_fortress_riders(const FortressModels& fortress,
                                               std::span<const std::optional<std::size_t>> riders,
                                               std::span<Player* const> players, const FortressMotion& before,
                                               const FortressMotion& after) {
    std::vector<CarriedFeet> carried;
    for (std::size_t p = 0; p < players.size(); ++p) {
        const Player& player = *players[p];
        CarriedFeet feet{player.feet, player.ground_normal};
        if (p < riders.size() && riders[p]) {
            const FortressModel& model = fortress.models[*riders[p]];
            const Transform from = fortress_model_transform(model.name, model.base, before);
            const Transform to = fortress_model_transform(model.name, model.base, after);
            const Quat turn = quat_product(to.rotation, glm::conjugate(from.rotation));
            feet.feet = rotate_vector(turn, player.feet - from.translation) + to.translation;
            const Trace floor = trace_box_vs_model(model.shape, feet.feet + ACTOR_RAISE + Vec3(0.0f, 0.0f, 2.0f),
                                                   feet.feet + ACTOR_RAISE - Vec3(0.0f, 0.0f, 2.0f),
                                                   ACTOR_HALF_EXTENTS);
            if (!floor.start_solid && floor.fraction < 1.0f && floor.normal.z >= 0.65f) {
                feet.feet.z += 2.0f - 4.0f * floor.fraction;
                feet.ground_normal = floor.normal;
            }
        }
        carried.push_back(feet);
    }
    return carried;
}

Result<void> step_fortress_split(FortressModels& fortress, float dt, const BspMap& map, CollisionWorld& collision,
                                 std::span<Player* const> players, std::span<const ModelShape> other_shapes) {
    FortressMotion& motion = fortress.motion;
    if (motion.splitting && motion.split < 1.0f) {
        const float split_before = motion.split;
        const FortressMotion before = motion;
        const auto riders = find_fortress_riders(fortress, players);
        motion.split = std::min(motion.split + std::min(dt, 0.1f) / 10.0f, 1.0f);
        TRY(refresh_fortress_model_shapes(fortress, map));
        const std::vector<CarriedFeet> carried = carry_fortress_riders(fortress, riders, players, before, motion);
        // The shapes as they are now stand in the world for the test.
        std::vector<ModelShape> test_shapes(other_shapes.begin(), other_shapes.end());
        for (const FortressModel& model : fortress.models) {
            if (model.solid && fortress_model_present(motion, model.name)) test_shapes.push_back(model.shape);
        }
        replace_model_shapes(collision, std::move(test_shapes));
        const bool pushed_into_solid = std::any_of(carried.begin(), carried.end(), [&](const CarriedFeet& c) {
            return trace_actor_box(collision, c.feet, c.feet).start_solid;
        });
        if (pushed_into_solid) {
            motion.split = split_before;
            TRY(refresh_fortress_model_shapes(fortress, map));
        } else {
            for (std::size_t p = 0; p < players.size(); ++p) {
                players[p]->feet = carried[p].feet;
                players[p]->ground_normal = carried[p].ground_normal;
            }
        }
    }
    std::vector<ModelShape> shapes(other_shapes.begin(), other_shapes.end());
    for (const FortressModel& model : fortress.models) {
        if (model.solid && fortress_model_present(motion, model.name)) shapes.push_back(model.shape);
    }
    replace_model_shapes(collision, std::move(shapes));
    return {};
}

Fade fortress_fade(const FortressCinema& cinema) {
    const float c = cinema.time;
    const Vec4 black(0.0f, 0.0f, 0.0f, 1.0f), white(1.0f, 1.0f, 1.0f, 1.0f);
    switch (cinema.mode) {
        case CinemaMode::First: {
            if (c >= 81.5f) return {white, c < 82.5f ? c - 81.5f : std::clamp(83.5f - c, 0.0f, 1.0f)};
            if (c >= 10.0f && c <= 12.0f) return {black, c <= 11.0f ? std::min((c - 10.0f) * 2.0f, 1.0f) : 12.0f - c};
            if (c >= 34.0f && c <= 36.0f) return {black, c <= 35.0f ? std::min((c - 34.0f) * 2.0f, 1.0f) : 36.0f - c};
            return {black, std::clamp(1.0f - c / 3.0f, 0.0f, 1.0f)};
        }
        case CinemaMode::Second: {
            if (c < 0.3f) return {white, c / 0.3f};
            if (c <= 1.0f) return {white, 1.0f};
            if (c <= 1.5f) return {white, (1.5f - c) * 2.0f};
            return {white, std::clamp((c - 5.0f) * 2.0f, 0.0f, 1.0f)};
        }
        case CinemaMode::None:
            break;
    }
    return {black, 0.0f};
}

}  // namespace orr::fortress
