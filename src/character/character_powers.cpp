#include "character/character_powers.hpp"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "character/frame_update.hpp"
#include "skeletal/pose.hpp"

namespace orr {

bool hidden_by_power(const PowerPose& power, std::string_view surface) {
    if (power.form != Form::Rage) return false;
    if (surface == "material2") return power.age >= RAGE_HIDES_MATERIAL2_AT;
    if (surface == "material19") return power.age >= RAGE_HIDES_MATERIAL19_AT;
    return false;
}

bool acting_hides_weapon(const ActingState& acting, const AnimationEvents& events) {
    if (!acting.current) return false;
    const auto clip = acting.clips.find(*acting.current);
    if (clip == acting.clips.end()) return false;
    return run_model_animation_events(events, *acting.current, acting.time, clip_length(clip->second),
                                      clip->second.frame_time, false)
        .hide_weapon;
}

bool held_weapon_shown(const PlayerModel& model) {
    const Motion m = model.animator.motion;
    if (m == Motion::Death || m == Motion::Rope || m == Motion::Cart || m == Motion::Airship) return false;
    return !acting_hides_weapon(model.acting, model.animation_events) && !model.power_pose.performing;
}

Result<void> draw_character_powers(platform::Gpu& gpu, PlayerModel& model, Vec3 feet, bool fullbright, bool ghost) {
    const CharacterPipeline& pipeline = *model.pipeline;
    use_character_material(gpu, pipeline, 0.0f, ghost ? 1.0f : 0.0f, 0.0f);
    const Vec3 position = feet + Vec3(0.0f, 0.0f, model.animator.offset);
    const std::vector<Transform> pose = compute_bone_pose(model.skeleton, model.view_model.pose);

    // The surfaces the transformation has taken away sit out this draw and
    // come back after it.
    std::vector<std::pair<std::size_t, std::optional<MeshSurface>>> taken;
    const std::size_t count = std::min(model.surfaces.size(), model.skeleton.surfaces.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (model.surfaces[i] && hidden_by_power(model.power_pose, model.skeleton.surfaces[i].name))
            taken.emplace_back(i, std::exchange(model.surfaces[i], std::nullopt));
    }
    Result<void> drawn = skin_character_surfaces(gpu, pipeline, model.skeleton.surfaces, model.surfaces, pose,
                                                 yaw_rotation(model.facing), position, model.scale, fullbright,
                                                 SkinOptions{});
    for (auto& [index, surface] : taken) model.surfaces[index] = std::move(surface);

    if (ghost) {
        // No ghost look reaches the next draw.
        gpu.flush();
        use_character_material(gpu, pipeline, 0.0f, 0.0f, 0.0f);
    }
    return drawn;
}

void make_rage_arm_opaque(std::string_view name, std::span<std::uint8_t> pixels) {
    if (name != "rage_arm") return;
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
}

namespace {

template <class Test>
bool any_alpha(std::span<const std::uint8_t> pixels, std::size_t stride, Test test) {
    const std::size_t step = std::max<std::size_t>(stride, 4);
    for (std::size_t at = 0; at + 3 < pixels.size(); at += step)
        if (test(pixels[at + 3])) return true;
    return false;
}

}  // namespace

bool has_translucent_pixel(std::span<const std::uint8_t> pixels, std::size_t stride) {
    return any_alpha(pixels, stride, [](std::uint8_t a) { return a != 255; });
}

bool has_clear_pixel(std::span<const std::uint8_t> pixels, std::size_t stride) {
    return any_alpha(pixels, stride, [](std::uint8_t a) { return a == 0; });
}

}  // namespace orr
