// The JSON form of a world's interaction snapshot and of its saved doors and
// trigger volumes.
#pragma once

#include "core/json/mapping.hpp"
#include "event/records_json.hpp"
#include "interaction/snapshot.hpp"

template <>
struct orr::json::Record<orr::interaction::DoorSave> {
    static constexpr std::string_view name = "DoorSave";
    static constexpr auto fields = std::tuple{
        optional<Omit::IfNone>("id", &orr::interaction::DoorSave::id),
        required("name", &orr::interaction::DoorSave::name),
        required("model", &orr::interaction::DoorSave::model),
        required("enabled", &orr::interaction::DoorSave::enabled),
        required("angle", &orr::interaction::DoorSave::angle),
        required("target", &orr::interaction::DoorSave::target),
        required("sign", &orr::interaction::DoorSave::sign),
        required("locked", &orr::interaction::DoorSave::locked),
    };
};

template <>
struct orr::json::Record<orr::interaction::TriggerSave> {
    static constexpr std::string_view name = "TriggerSave";
    static constexpr auto fields = std::tuple{
        optional<Omit::IfNone>("id", &orr::interaction::TriggerSave::id),
        required("name", &orr::interaction::TriggerSave::name),
        required("inside", &orr::interaction::TriggerSave::inside),
        required("cooldown", &orr::interaction::TriggerSave::cooldown),
        required("reported", &orr::interaction::TriggerSave::reported),
        required("fired", &orr::interaction::TriggerSave::fired),
        required("health", &orr::interaction::TriggerSave::health),
    };
};

// Optional parts are left out when absent; older saves lack `traversal_version`
// (0), `levels` and the counters.
template <>
struct orr::json::Record<orr::interaction::Snapshot> {
    using S = orr::interaction::Snapshot;
    static constexpr std::string_view name = "Snapshot";
    static constexpr auto fields = std::tuple{
        optional<Omit::IfNone>("presentation", &S::presentation),
        defaulted("traversal_version", &S::traversal_version),
        optional<Omit::IfNone>("shared", &S::shared),
        required("doors", &S::doors),
        required("triggers", &S::triggers),
        optional<Omit::IfNone>("school", &S::school),
        optional<Omit::IfNone>("gym", &S::gym),
        optional<Omit::IfNone>("school2", &S::school2),
        optional<Omit::IfNone>("village", &S::village),
        optional<Omit::IfNone>("fortress", &S::fortress),
        optional<Omit::IfNone>("beyond", &S::beyond),
        optional<Omit::IfNone>("pool", &S::pool),
        optional<Omit::IfNone>("pandemonium", &S::pandemonium),
        optional<Omit::IfNone>("duchess", &S::duchess),
        optional<Omit::IfNone>("encounters", &S::encounters),
        defaulted("activations", &S::activations),
        defaulted("used", &S::used),
        defaulted("touched", &S::touched),
        defaulted("levels", &S::levels),
    };
};
