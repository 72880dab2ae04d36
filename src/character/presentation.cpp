#include "character/presentation.hpp"

#include <cmath>
#include <string>

#include "core/json/error.hpp"

namespace orr {

namespace {

constexpr std::uint8_t EYE_STAFF = 7;

bool finite3(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A finite translation and a finite rotation within 0.01 of unit squared length.
bool sound_transform(const Transform& t) {
    const Quat& q = t.rotation;
    const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    return finite3(t.translation) && std::isfinite(n) && std::fabs(n - 1.0f) < 0.01f;
}

bool sound_pose(const std::vector<Transform>& pose, std::size_t bones, bool may_be_empty) {
    if (pose.empty()) return may_be_empty || bones == 0;
    if (pose.size() != bones) return false;
    for (const Transform& t : pose)
        if (!sound_transform(t)) return false;
    return true;
}

bool within(float v, float lo, float hi) { return v >= lo && v <= hi; }

bool unit_colour(const std::array<float, 4>& c) {
    for (float v : c)
        if (!within(v, 0.0f, 1.0f)) return false;
    return true;
}

bool sound_trail(const Trail& t) { return finite3(t.a) && finite3(t.b) && within(t.life, 0.0f, 1.0f) && unit_colour(t.color); }

json::Value empty_value(ToyEmpty empty) {
    switch (empty) {
        case ToyEmpty::Null: return json::Value();
        case ToyEmpty::List: return json::Value(json::Array{});
        case ToyEmpty::Zero: return json::Value(std::uint64_t{0});
        case ToyEmpty::Float: return json::Value(0.0);
        case ToyEmpty::False: return json::Value(false);
        case ToyEmpty::Legacy: return json::Value("Legacy");
        case ToyEmpty::Pair: return json::Value(json::Array{json::Value(0.0), json::Value(0.0)});
        case ToyEmpty::Triple: return json::Value(json::Array{json::Value(0.0), json::Value(0.0), json::Value(0.0)});
    }
    return json::Value();
}

}  // namespace

json::Value empty_toy_record(std::span<const ToyKey> keys) {
    json::Object object;
    for (const ToyKey& k : keys) object.insert(std::string(k.key), empty_value(k.empty));
    return json::Value(std::move(object));
}

Result<json::Value> check_toy_record(const json::Value& value, std::string_view name, std::span<const ToyKey> keys) {
    const json::Object* object = value.as_object();
    if (!object) return Error(json::invalid_type(json::describe(value), std::string("struct ") + std::string(name)));
    json::Object checked;
    for (const ToyKey& k : keys) {
        const json::Value* found = object->find(k.key);
        if (!found && k.required) return Error(json::missing_field(k.key));
        checked.insert(std::string(k.key), found ? *found : empty_value(k.empty));
    }
    return json::Value(std::move(checked));
}

Presentation capture_zurod_presentation(const PlayerModel& model) {
    Presentation p;
    const PowerPose& power = model.power_pose;
    p.power = PowerState{power.form, power.age, power.performing, power.weight, power.pose, power.initialized};
    p.feet = model.foot_offsets;
    p.acting = capture_acting(model.acting);
    p.face_time = model.face_time;
    p.animator = capture_animator(model.animator);
    p.facing = model.facing;
    p.actions.playing = model.view_model.playing;
    p.actions.selected = model.view_model.selected;
    p.actions.pose = model.view_model.pose;
    p.actions.start = model.view_model.start;
    p.anchors = model.anchors;
    p.viewmodel = model.viewmodel;
    return p;
}

Result<void> validate_character_snapshot(const PlayerModel& model, const Presentation& p) {
    const std::size_t bones = model.skeleton.bones.size();
    const PowerState& power = p.power;
    if (!std::isfinite(power.age) || !within(power.age, 0.0f, 60.0f) || !within(power.weight, 0.0f, 1.0f) ||
        (power.performing && !power.form) || !sound_pose(power.pose, bones, true))
        return make_error("Invalid saved power-up presentation");
    for (float offset : p.feet.offsets)
        if (!within(offset, -10.0f, 10.0f)) return make_error("Invalid saved foot placement");
    const AnimatorSave& a = p.animator;
    const bool rope_ok = !a.last_rope_length || (std::isfinite(*a.last_rope_length) && *a.last_rope_length >= 0.0f);
    if (!sound_pose(a.previous, bones, false) || !sound_pose(a.pose, bones, false) ||
        (a.last_feet && !finite3(*a.last_feet)) || !rope_ok || !std::isfinite(a.time) || !(a.time >= 0.0f) ||
        !within(a.transition, 0.0f, 1.0f))
        return make_error("Invalid saved Zurod animation");
    if (!std::isfinite(p.face_time) || !(p.face_time >= 0.0f)) return make_error("Invalid saved facial clock");
    if (!std::isfinite(p.viewmodel.phase) || !finite3(p.viewmodel.bob))
        return make_error("Invalid saved first-person presentation");
    return ok();
}

Result<void> validate_saved_weapon_state(const PlayerModel& model, const ActionsSnapshot& s) {
    if (s.selected > NO_TOY || s.pose.size() != model.view_model.pose.size() ||
        s.start.size() != model.view_model.start.size())
        return make_error("Invalid saved weapon pose");
    if (s.playing) {
        const Playing& play = *s.playing;
        if (const auto* equip = std::get_if<EquipAction>(&play.action)) {
            if (equip->toy > NO_TOY) return make_error("Invalid saved equipped toy");
            if (play.clip != 0) return make_error("Invalid saved equip clip");
            if (s.selected == NO_TOY) return make_error("An unarmed pose cannot have a weapon action");
        } else {
            // No toy offers an attack until the toys are built; nor does the unarmed pose.
            return make_error("Unsupported saved attack");
        }
        const std::vector<WeaponClip>& clips = model.view_model.clips;
        if (play.clip >= clips.size()) return make_error("Invalid saved weapon action");
        const WeaponClip& clip = clips[play.clip];
        const float length = static_cast<float>(clip.frames) * clip.frame_time;
        const bool staff_charge = std::holds_alternative<AttackAction>(play.action) && s.selected == EYE_STAFF &&
                                  !std::get<AttackAction>(play.action).alternate && play.stage == WeaponStage::Charge;
        const float duration = staff_charge ? 2.3f : length;
        if (!finite3(play.aim) || !within(play.time, 0.0f, play.duration) ||
            !(std::fabs(play.frame_time - clip.frame_time) <= 0.00001f) ||
            !(std::fabs(play.duration - duration) <= 0.00001f))
            return make_error("Invalid saved weapon action time");
    }
    for (float c : s.cooldowns)
        if (!std::isfinite(c) || !within(c, 0.0f, 360.0f)) return make_error("Invalid saved weapon cooldown");
    if (s.blade_clock && !within(*s.blade_clock, 0.0f, 4.8f)) return make_error("Invalid saved Blade recovery");
    if (s.jack_clock) {
        const auto [run, limit] = *s.jack_clock;
        if ((limit != 3.0f && limit != 8.0f) || !within(run, 0.0f, limit + 1.3f))
            return make_error("Invalid saved Jackbomb recovery");
    }
    if (s.jacks_clock) {
        const auto [run, limit] = *s.jacks_clock;
        if ((limit != 2.5f && limit != 6.5f) || !within(run, 0.0f, limit + 1.3f))
            return make_error("Invalid saved Jacks recovery");
    }
    return ok();
}

Result<void> validate_projectile_save(const ProjectileSave& p) {
    if (p.blasts.size() > 64) return make_error("Invalid saved explosions");
    for (const Blast& b : p.blasts)
        if (!finite3(b.origin) || !within(b.age, 0.0f, 5.0f)) return make_error("Invalid saved explosions");
    if (p.dice_count > 3) return make_error("Invalid saved Dice count");
    if (p.sparks.size() > 256) return make_error("Invalid saved weapon sparks");
    for (const Spark& s : p.sparks)
        if (!finite3(s.position) || !finite3(s.velocity) || !within(s.life, 0.0f, 1.0f) || !unit_colour(s.color))
            return make_error("Invalid saved weapon sparks");
    if (p.trail.size() > 32 || p.flight_trails.size() > 256) return make_error("Invalid saved weapon trails");
    for (const std::vector<Trail>* list : {&p.trail, &p.flight_trails})
        for (const Trail& t : *list)
            if (!sound_trail(t)) return make_error("Invalid saved weapon trails");
    // The toys' own projectile records carry their own checks once the toys exist.
    if (p.projectiles.size() > 256) return make_error("Invalid saved player projectiles");
    return ok();
}

Result<void> apply_zurod_presentation(PlayerModel& model, const Presentation& p) {
    TRY(validate_character_snapshot(model, p));
    PowerPose& power = model.power_pose;
    power.form = p.power.form;
    power.age = p.power.age;
    power.performing = p.power.performing;
    power.weight = p.power.weight;
    power.pose = p.power.pose;
    power.initialized = p.power.initialized;
    model.foot_offsets = p.feet;

    TRY(validate_saved_weapon_state(model, p.actions));
    model.view_model.playing = p.actions.playing;
    model.view_model.selected = static_cast<std::uint8_t>(p.actions.selected);
    model.view_model.pose = p.actions.pose;
    model.view_model.start = p.actions.start;

    TRY(load_saved_gesture(model.acting, p.acting));
    TRY(validate_projectile_save(p.projectiles));

    restore_animator(model.animator, p.animator);
    model.face_time = p.face_time;
    model.facing = p.facing;
    model.anchors = p.anchors;
    model.viewmodel = p.viewmodel;
    return ok();
}

}  // namespace orr
