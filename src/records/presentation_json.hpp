// The JSON form of the character's presentation record and the records in it:
// keys in a fixed order, the enumerations by name, "last_rope_length" and the
// empty spark and trail lists left out. Three writers: compact, pretty and the
// value tree that saves keep.
#pragma once

#include <string>
#include <string_view>

#include "character/presentation.hpp"
#include "core/error.hpp"
#include "core/json/glm.hpp"
#include "core/json/mapping.hpp"
#include "core/json/value.hpp"
#include "records/player_json.hpp"
#include "records/stats_json.hpp"

namespace orr {

void snapshot_character(const Presentation& presentation, std::string& out);
void write_character_snapshot_pretty(const Presentation& presentation, std::string& out);
json::Value presentation_to_value(const Presentation& presentation);
Result<Presentation> read_presentation_json(std::string_view text);
Result<Presentation> presentation_from_value(const json::Value& value);

std::string write_body_json(const Body& body);
Result<Body> read_body_json(std::string_view text);

// The weapon checks' capture files: pretty text.
void write_weapon_capture_pretty(const WeaponCaptureFull& capture, std::string& out);
void write_weapon_capture_pretty(const WeaponCaptureBasic& capture, std::string& out);

// A toy's record written with its keys in the record's order.
void write_toy_record(json::Writer& w, const json::Value& value, std::span<const ToyKey> keys);

}  // namespace orr

template <class Layout>
struct orr::json::Codec<orr::ToyRecord<Layout>> {
    static Result<void> read(Reader& r, orr::ToyRecord<Layout>& out) {
        Value v = TRY(r.value());
        return read(v, out);
    }
    static Result<void> read(Value& v, orr::ToyRecord<Layout>& out) {
        out.value = TRY(orr::check_toy_record(v, Layout::name, Layout::keys));
        return ok();
    }
    static void write(Writer& w, const orr::ToyRecord<Layout>& v) { orr::write_toy_record(w, v.value, Layout::keys); }
    static Value to_value(const orr::ToyRecord<Layout>& v) { return v.value; }
};

template <>
struct orr::json::Record<orr::Transform> {
    static constexpr std::string_view name = "Transform";
    static constexpr auto fields = std::tuple{
        required("rotation", &orr::Transform::rotation),
        required("translation", &orr::Transform::translation),
    };
};

template <>
struct orr::json::Enum<orr::Form> {
    static constexpr std::array<std::string_view, 2> names{"Rage", "Tea"};
};

template <>
struct orr::json::Enum<orr::Motion> {
    static constexpr std::array<std::string_view, 15> names = orr::MOTION_NAMES;
};

template <>
struct orr::json::Enum<orr::WeaponStage> {
    static constexpr std::array<std::string_view, 4> names{"Shot", "Charge", "Sustain", "End"};
};

template <>
struct orr::json::Enum<orr::BlastKind> {
    static constexpr std::array<std::string_view, 5> names{"ElectricHit", "Croquet", "Jack", "Staff", "Cannon"};
};

template <>
struct orr::json::Record<orr::PowerState> {
    static constexpr std::string_view name = "State";
    static constexpr auto fields = std::tuple{
        optional("form", &orr::PowerState::form),
        required("age", &orr::PowerState::age),
        required("performing", &orr::PowerState::performing),
        required("weight", &orr::PowerState::weight),
        required("pose", &orr::PowerState::pose),
        required("initialized", &orr::PowerState::initialized),
    };
};

template <>
struct orr::json::Record<orr::FootOffsets> {
    static constexpr std::string_view name = "State";
    static constexpr auto fields = std::tuple{required("offsets", &orr::FootOffsets::offsets)};
};

template <>
struct orr::json::Record<orr::CurrentGesture> {
    static constexpr std::string_view name = "Play";
    static constexpr auto fields = std::tuple{
        required("clip", &orr::CurrentGesture::clip),
        required("time", &orr::CurrentGesture::time),
    };
};

template <>
struct orr::json::Record<orr::ActingSave> {
    static constexpr std::string_view name = "State";
    static constexpr auto fields = std::tuple{
        required("idle", &orr::ActingSave::idle),
        required("cycle", &orr::ActingSave::cycle),
        required("weapon", &orr::ActingSave::weapon),
        optional("current", &orr::ActingSave::current),
    };
};

template <>
struct orr::json::Record<orr::AnimatorSave> {
    static constexpr std::string_view name = "AnimatorSave";
    static constexpr auto fields = std::tuple{
        optional("last_feet", &orr::AnimatorSave::last_feet),
        optional<orr::json::Omit::IfNone>("last_rope_length", &orr::AnimatorSave::last_rope_length),
        required("motion", &orr::AnimatorSave::motion),
        required("time", &orr::AnimatorSave::time),
        required("transition", &orr::AnimatorSave::transition),
        required("previous", &orr::AnimatorSave::previous),
        required("pose", &orr::AnimatorSave::pose),
        required("jumps", &orr::AnimatorSave::jumps),
        required("landings", &orr::AnimatorSave::landings),
        required("large", &orr::AnimatorSave::large),
        required("offset", &orr::AnimatorSave::offset),
        required("previous_offset", &orr::AnimatorSave::previous_offset),
    };
};

template <>
struct orr::json::Record<orr::AttackAction> {
    static constexpr std::string_view name = "Attack";
    static constexpr auto fields = std::tuple{required("alternate", &orr::AttackAction::alternate)};
};

template <>
struct orr::json::Variants<orr::WeaponPlayAction> {
    static constexpr std::string_view name = "Action";
    static constexpr auto alternatives = std::tuple{
        newtype_variant("Equip", &orr::EquipAction::toy),
        struct_variant<orr::AttackAction>("Attack"),
    };
};

template <>
struct orr::json::Record<orr::Playing> {
    static constexpr std::string_view name = "Playing";
    static constexpr auto fields = std::tuple{
        required("action", &orr::Playing::action),
        required("clip", &orr::Playing::clip),
        required("time", &orr::Playing::time),
        required("duration", &orr::Playing::duration),
        required("frame_time", &orr::Playing::frame_time),
        required("aim", &orr::Playing::aim),
        required("fired", &orr::Playing::fired),
        required("sounded", &orr::Playing::sounded),
        required("paid", &orr::Playing::paid),
        required("stage", &orr::Playing::stage),
    };
};

template <>
struct orr::json::Record<orr::ActionsSnapshot> {
    static constexpr std::string_view name = "Snapshot";
    static constexpr auto fields = std::tuple{
        optional("playing", &orr::ActionsSnapshot::playing),
        required("selected", &orr::ActionsSnapshot::selected),
        required("pose", &orr::ActionsSnapshot::pose),
        required("start", &orr::ActionsSnapshot::start),
        required("variation", &orr::ActionsSnapshot::variation),
        required("cooldowns", &orr::ActionsSnapshot::cooldowns),
        optional("blade_clock", &orr::ActionsSnapshot::blade_clock),
        optional("jack_clock", &orr::ActionsSnapshot::jack_clock),
        optional("jacks_clock", &orr::ActionsSnapshot::jacks_clock),
    };
};

template <>
struct orr::json::Record<orr::Blast> {
    static constexpr std::string_view name = "Blast";
    static constexpr auto fields = std::tuple{
        required("kind", &orr::Blast::kind),
        required("origin", &orr::Blast::origin),
        required("age", &orr::Blast::age),
        required("seed", &orr::Blast::seed),
    };
};

template <>
struct orr::json::Record<orr::Spark> {
    static constexpr std::string_view name = "Spark";
    static constexpr auto fields = std::tuple{
        required("position", &orr::Spark::position),
        required("velocity", &orr::Spark::velocity),
        required("life", &orr::Spark::life),
        required("color", &orr::Spark::color),
    };
};

template <>
struct orr::json::Record<orr::Trail> {
    static constexpr std::string_view name = "Trail";
    static constexpr auto fields = std::tuple{
        required("a", &orr::Trail::a),
        required("b", &orr::Trail::b),
        required("life", &orr::Trail::life),
        required("color", &orr::Trail::color),
        required("electric", &orr::Trail::electric),
    };
};

template <>
struct orr::json::Record<orr::ProjectileSave> {
    static constexpr std::string_view name = "ProjectileSave";
    static constexpr auto fields = std::tuple{
        required("heavy", &orr::ProjectileSave::heavy),
        required("ice", &orr::ProjectileSave::ice),
        required("jacks", &orr::ProjectileSave::jacks),
        required("bombs", &orr::ProjectileSave::bombs),
        required("blasts", &orr::ProjectileSave::blasts),
        required("dice", &orr::ProjectileSave::dice),
        required("dice_count", &orr::ProjectileSave::dice_count),
        required("projectiles", &orr::ProjectileSave::projectiles),
        required("shots", &orr::ProjectileSave::shots),
        required("impacts", &orr::ProjectileSave::impacts),
        defaulted<orr::json::Omit::IfEmpty>("sparks", &orr::ProjectileSave::sparks),
        defaulted<orr::json::Omit::IfEmpty>("trail", &orr::ProjectileSave::trail),
        defaulted<orr::json::Omit::IfEmpty>("flight_trails", &orr::ProjectileSave::flight_trails),
    };
};

template <>
struct orr::json::Record<orr::ViewModelBob> {
    static constexpr std::string_view name = "ViewModel";
    static constexpr auto fields = std::tuple{
        required("phase", &orr::ViewModelBob::phase),
        required("bob", &orr::ViewModelBob::bob),
    };
};

template <>
struct orr::json::Record<orr::Presentation> {
    static constexpr std::string_view name = "Snapshot";
    static constexpr auto fields = std::tuple{
        required("power", &orr::Presentation::power),
        required("feet", &orr::Presentation::feet),
        required("acting", &orr::Presentation::acting),
        required("face_time", &orr::Presentation::face_time),
        required("animator", &orr::Presentation::animator),
        required("facing", &orr::Presentation::facing),
        required("actions", &orr::Presentation::actions),
        required("projectiles", &orr::Presentation::projectiles),
        required("anchors", &orr::Presentation::anchors),
        required("viewmodel", &orr::Presentation::viewmodel),
    };
};

template <>
struct orr::json::Record<orr::Body> {
    static constexpr std::string_view name = "Body";
    static constexpr auto fields = std::tuple{
        required("player", &orr::Body::player),
        required("stats", &orr::Body::stats),
        required("yaw", &orr::Body::yaw),
        required("pitch", &orr::Body::pitch),
        required("running", &orr::Body::running),
        required("spawned_at", &orr::Body::spawned_at),
        required("warped_at", &orr::Body::warped_at),
    };
};

template <>
struct orr::json::Record<orr::WeaponCaptureFull> {
    static constexpr std::string_view name = "WeaponCaptureFull";
    static constexpr auto fields = std::tuple{
        required("zurod", &orr::WeaponCaptureFull::zurod),
        required("stats", &orr::WeaponCaptureFull::stats),
        required("next", &orr::WeaponCaptureFull::next),
        required("will", &orr::WeaponCaptureFull::will),
        required("hits", &orr::WeaponCaptureFull::hits),
    };
};

template <>
struct orr::json::Record<orr::WeaponCaptureBasic> {
    static constexpr std::string_view name = "WeaponCaptureBasic";
    static constexpr auto fields = std::tuple{
        required("zurod", &orr::WeaponCaptureBasic::zurod),
        required("stats", &orr::WeaponCaptureBasic::stats),
    };
};
