#include "weapons/weapon_state.hpp"

namespace orr {

WeaponState new_weapon_state() { return WeaponState{}; }

void reset_weapon_state(WeaponState& state) { state = WeaponState{}; }

WeaponViewModel new_weapon_view_model(std::size_t bone_count, const std::vector<Transform>& pose) {
    WeaponViewModel view_model;
    view_model.pose = pose;
    view_model.pose.resize(bone_count);
    view_model.start = view_model.pose;
    return view_model;
}

void update_view_model_pose(WeaponViewModel& view_model, const std::vector<Transform>& pose) {
    view_model.pose = pose;
    view_model.start = pose;
}

std::vector<WeaponAction> update_weapons(WeaponViewModel&, const WeaponInput&) { return {}; }

std::vector<WeaponOutput> step_weapon_actions(WeaponState&, const WeaponViewModel&, const std::vector<WeaponAction>&) {
    return {};
}

// Until the toys are built each selected toy up to the blunderbuss shows the
// model of its own index, at its own size.
ViewModelScale view_model_scale(const WeaponViewModel& view_model) {
    if (view_model.selected <= 8) return ViewModelScale{view_model.selected, 1.0f};
    return ViewModelScale{};
}

}  // namespace orr
