// The exact JSON text of the world-event records: compact, fields in
// declaration order, enums externally tagged, f64 always with a fraction or
// an exponent (0 is "0.0"), a non-finite f64 as null, text-keyed maps in byte
// order. The definition signature is a digest of this text, so every byte
// written here is part of every saved state.
#pragma once

#include <string>
#include <string_view>

#include "core/error.hpp"
#include "core/json/mapping.hpp"
#include "event/records.hpp"

namespace orr::event {

std::string write_event_rule_json(const EventRule& rule);
std::string write_event_rules_json(const std::vector<EventRule>& rules);
std::string write_condition_json(const Condition& condition);
std::string write_action_json(const Action& action);
std::string write_effect_json(const Effect& effect);
std::string write_event_json(const Event& event);
std::string write_puzzle_value_json(const PuzzleValue& value);
std::string write_puzzle_state_json(const PuzzleState& state);
std::string write_catalog_json(const EntityCatalog& catalog);

// The rule as a JSON value, for comparing two rules by value (numbers by
// value, texts by bytes, lists in order, objects by key).
json::Value write_rule_value(const EventRule& rule);

std::string write_snapshot_json(const Snapshot& snapshot);
// The whole saved object; the restore checks it against a runtime.
Result<Snapshot> read_snapshot_json(std::string_view text);
Result<Snapshot> read_snapshot_value(const json::Value& value);

}  // namespace orr::event

// Conditions nest, so their codec is written out by hand; rules are built in
// code and only ever written, so it has no reader. Everything else goes
// through the record tables.
template <>
struct orr::json::Codec<orr::event::Condition> {
    static void write(Writer& w, const orr::event::Condition& c);
    static Value to_value(const orr::event::Condition& c);
};

template <>
struct orr::json::Enum<orr::event::EventKind> {
    static constexpr std::array<std::string_view, 4> names{"Activate", "Touch", "Use", "Shot"};
};

template <>
struct orr::json::Record<orr::event::EntityEvent> {
    static constexpr std::string_view name = "EntityEvent";
    static constexpr auto fields = std::tuple{
        required("id", &orr::event::EntityEvent::id),
        required("kind", &orr::event::EntityEvent::kind),
    };
};

template <>
struct orr::json::Variants<orr::event::Event> {
    static constexpr std::string_view name = "Event";
    static constexpr auto alternatives = std::tuple{
        tuple_variant<orr::event::EntityEvent>("Entity"),
        newtype_variant("DialogueFinished", &orr::event::DialogueEvent::name),
        newtype_variant("Signal", &orr::event::SignalEvent::name),
    };
};

template <>
struct orr::json::Record<orr::event::DoorEffect> {
    static constexpr std::string_view name = "Door";
    static constexpr auto fields = std::tuple{
        required("id", &orr::event::DoorEffect::id),
        required("open", &orr::event::DoorEffect::open),
        required("locked", &orr::event::DoorEffect::locked),
    };
};

template <>
struct orr::json::Variants<orr::event::Effect> {
    static constexpr std::string_view name = "Effect";
    static constexpr auto alternatives = std::tuple{
        newtype_variant("Trigger", &orr::event::TriggerEffect::id),
        newtype_variant("Activate", &orr::event::ActivateEffect::id),
        struct_variant<orr::event::DoorEffect>("Door"),
        newtype_variant("DialogueFinished", &orr::event::DialogueEffect::name),
    };
};

template <>
struct orr::json::Record<orr::event::FlagAction> {
    static constexpr std::string_view name = "Flag";
    static constexpr auto fields = std::tuple{
        required("name", &orr::event::FlagAction::name),
        required("value", &orr::event::FlagAction::value),
    };
};
template <>
struct orr::json::Record<orr::event::CountAction> {
    static constexpr std::string_view name = "Count";
    static constexpr auto fields = std::tuple{
        required("name", &orr::event::CountAction::name),
        required("n", &orr::event::CountAction::n),
    };
};
template <>
struct orr::json::Record<orr::event::EnableAction> {
    static constexpr std::string_view name = "Enable";
    static constexpr auto fields = std::tuple{
        required("id", &orr::event::EnableAction::id),
        required("value", &orr::event::EnableAction::value),
    };
};
template <>
struct orr::json::Record<orr::event::SendAction> {
    static constexpr std::string_view name = "Send";
    static constexpr auto fields = std::tuple{
        required("event", &orr::event::SendAction::event),
        required("delay", &orr::event::SendAction::delay),
    };
};

template <>
struct orr::json::Variants<orr::event::Action> {
    static constexpr std::string_view name = "Action";
    static constexpr auto alternatives = std::tuple{
        tuple_variant<orr::event::FlagAction>("Flag"),
        tuple_variant<orr::event::CountAction>("Count"),
        tuple_variant<orr::event::EnableAction>("Enable"),
        struct_variant<orr::event::SendAction>("Send"),
        newtype_variant("Output", &orr::event::OutputAction::effect),
    };
};

template <>
struct orr::json::Variants<orr::event::PuzzleValue> {
    static constexpr std::string_view name = "PuzzleValue";
    static constexpr auto alternatives = std::tuple{
        newtype_variant("Flag", &orr::event::FlagValue::value),
        newtype_variant("Count", &orr::event::CountValue::value),
    };
};

template <>
struct orr::json::Record<orr::event::EventRule> {
    static constexpr std::string_view name = "EventRule";
    static constexpr auto fields = std::tuple{
        required("key", &orr::event::EventRule::key),
        required("event", &orr::event::EventRule::event),
        required("condition", &orr::event::EventRule::condition),
        required("once", &orr::event::EventRule::once),
        required("cooldown", &orr::event::EventRule::cooldown),
        required("actions", &orr::event::EventRule::actions),
    };
};

template <>
struct orr::json::Record<orr::event::Activations> {
    static constexpr std::string_view name = "Activations";
    static constexpr auto fields = std::tuple{
        required("count", &orr::event::Activations::count),
        optional("last", &orr::event::Activations::last),
    };
};

template <>
struct orr::json::Record<orr::event::State> {
    static constexpr std::string_view name = "State";
    static constexpr auto fields = std::tuple{
        required("enabled", &orr::event::State::enabled),
        required("activations", &orr::event::State::activations),
    };
};

// Written "due", "order", "event", though the record lists the event first.
template <>
struct orr::json::Record<orr::event::Scheduled> {
    static constexpr std::string_view name = "Scheduled";
    static constexpr auto fields = std::tuple{
        required("due", &orr::event::Scheduled::due),
        required("order", &orr::event::Scheduled::order),
        required("event", &orr::event::Scheduled::event),
    };
};

template <>
struct orr::json::Record<orr::event::EntityDefinition> {
    static constexpr std::string_view name = "EntityDefinition";
    static constexpr auto fields = std::tuple{
        required("id", &orr::event::EntityDefinition::id),
        required("class", &orr::event::EntityDefinition::class_name),
        required("names", &orr::event::EntityDefinition::names),
        required("model", &orr::event::EntityDefinition::model),
    };
};

template <>
struct orr::json::Record<orr::event::EntityCatalog> {
    static constexpr std::string_view name = "EntityCatalog";
    static constexpr auto fields = std::tuple{
        required("definitions", &orr::event::EntityCatalog::definitions),
        required("names", &orr::event::EntityCatalog::names),
    };
};

template <>
struct orr::json::Record<orr::event::Snapshot> {
    static constexpr std::string_view name = "Snapshot";
    static constexpr auto fields = std::tuple{
        required("signature", &orr::event::Snapshot::signature),
        required("entities", &orr::event::Snapshot::entities),
        required("facts", &orr::event::Snapshot::facts),
        required("usage", &orr::event::Snapshot::usage),
        required("clock", &orr::event::Snapshot::clock),
        required("next", &orr::event::Snapshot::next),
        required("queue", &orr::event::Snapshot::queue),
        required("outbox", &orr::event::Snapshot::outbox),
    };
};
