// The records world-event rules are written in (events, conditions, actions,
// effects, puzzle values, rules, activation histories), the entity catalogue
// they name entities from, and the runtime snapshot that saves and co-op
// frames carry. One definition serves the rule engine, its saved state and
// the definition signature.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orr::event {

// Limits shared by building, running and restoring.
inline constexpr std::size_t MAX_NAME_BYTES = 128;
inline constexpr std::size_t MAX_RULE_ACTIONS = 128;
inline constexpr double MAX_DELAY_SECONDS = 86400.0;
inline constexpr std::size_t MAX_QUEUE = 512;
inline constexpr std::size_t MAX_OUTBOX = 512;
inline constexpr double MAX_CLOCK_SECONDS = 10000000000.0;
inline constexpr std::size_t DISPATCH_BUDGET = 512;
inline constexpr std::size_t MAX_CONDITION_DEPTH = 16;
inline constexpr std::size_t MAX_CONDITION_MEMBERS = 64;

// How an entity was reached.
enum class EventKind : std::uint8_t { Activate, Touch, Use, Shot };

struct EntityEvent {
    std::uint64_t id = 0;
    EventKind kind = EventKind::Activate;
    auto operator<=>(const EntityEvent&) const = default;
};
// A dialogue or cinematic of that name ended.
struct DialogueEvent {
    std::string name;
    auto operator<=>(const DialogueEvent&) const = default;
};
// A named signal raised by game code.
struct SignalEvent {
    std::string name;
    auto operator<=>(const SignalEvent&) const = default;
};
using Event = std::variant<EntityEvent, DialogueEvent, SignalEvent>;

struct Condition;
struct AlwaysCondition {
    bool operator==(const AlwaysCondition&) const = default;
};
struct FlagCondition {
    std::string name;
    bool operator==(const FlagCondition&) const = default;
};
struct AtLeastCondition {
    std::string name;
    std::uint32_t n = 0;
    bool operator==(const AtLeastCondition&) const = default;
};
struct EnabledCondition {
    std::uint64_t id = 0;
    bool operator==(const EnabledCondition&) const = default;
};
struct AllCondition {
    std::vector<Condition> members;
    bool operator==(const AllCondition&) const;
};
struct AnyCondition {
    std::vector<Condition> members;
    bool operator==(const AnyCondition&) const;
};
// Holds its one member on the heap: a condition tree is recursive.
struct NotCondition {
    NotCondition();
    explicit NotCondition(Condition inner);
    NotCondition(const NotCondition& other);
    NotCondition(NotCondition&&) noexcept = default;
    NotCondition& operator=(const NotCondition& other);
    NotCondition& operator=(NotCondition&&) noexcept = default;
    ~NotCondition();

    const Condition& inner() const;
    bool operator==(const NotCondition& other) const;

private:
    std::unique_ptr<Condition> inner_;
};

struct Condition {
    std::variant<AlwaysCondition, FlagCondition, AtLeastCondition, EnabledCondition, AllCondition, AnyCondition,
                 NotCondition>
        node;
    bool operator==(const Condition&) const = default;
};

Condition always();
Condition flag(std::string name);
Condition at_least(std::string name, std::uint32_t n);
Condition enabled(std::uint64_t id);
Condition all(std::vector<Condition> members);
Condition any(std::vector<Condition> members);
Condition negate(Condition inner);

// What a rule hands to the world to carry out.
struct TriggerEffect {
    std::uint64_t id = 0;
    bool operator==(const TriggerEffect&) const = default;
};
struct ActivateEffect {
    std::uint64_t id = 0;
    bool operator==(const ActivateEffect&) const = default;
};
struct DoorEffect {
    std::uint64_t id = 0;
    bool open = false;
    bool locked = false;
    bool operator==(const DoorEffect&) const = default;
};
struct DialogueEffect {
    std::string name;
    bool operator==(const DialogueEffect&) const = default;
};
using Effect = std::variant<TriggerEffect, ActivateEffect, DoorEffect, DialogueEffect>;

struct FlagAction {
    std::string name;
    bool value = false;
    bool operator==(const FlagAction&) const = default;
};
struct CountAction {
    std::string name;
    std::uint32_t n = 0;
    bool operator==(const CountAction&) const = default;
};
struct EnableAction {
    std::uint64_t id = 0;
    bool value = false;
    bool operator==(const EnableAction&) const = default;
};
struct SendAction {
    Event event;
    double delay = 0.0;
    bool operator==(const SendAction&) const = default;
};
struct OutputAction {
    Effect effect;
    bool operator==(const OutputAction&) const = default;
};
using Action = std::variant<FlagAction, CountAction, EnableAction, SendAction, OutputAction>;

// The value of a puzzle variable or of a derived fact.
struct FlagValue {
    bool value = false;
    bool operator==(const FlagValue&) const = default;
};
struct CountValue {
    std::uint32_t value = 0;
    bool operator==(const CountValue&) const = default;
};
using PuzzleValue = std::variant<FlagValue, CountValue>;
// Name to value, in byte order of the names.
using PuzzleState = std::map<std::string, PuzzleValue>;

inline bool same_kind(const PuzzleValue& a, const PuzzleValue& b) { return a.index() == b.index(); }

// The map holds the name with a value of kind K (FlagValue or CountValue).
template <class K>
bool declared_as(const PuzzleState& facts, const std::string& name) {
    auto it = facts.find(name);
    return it != facts.end() && std::holds_alternative<K>(it->second);
}

struct EventRule {
    std::string key;
    Event event;
    Condition condition;
    bool once = false;
    double cooldown = 0.0;
    std::vector<Action> actions;
    bool operator==(const EventRule&) const = default;
};

// The activation history of an entity or a rule; `last` is the clock time of
// the latest activation, present exactly when `count` is above zero.
struct Activations {
    std::uint32_t count = 0;
    std::optional<double> last;
    bool operator==(const Activations&) const = default;
};

// One event entity's state.
struct State {
    bool enabled = true;
    Activations activations;
    bool operator==(const State&) const = default;
};

// A pending event: `order` breaks ties between equal `due` times.
struct Scheduled {
    Event event;
    double due = 0.0;
    std::uint64_t order = 0;
    bool operator==(const Scheduled&) const = default;
};

struct EntityDefinition {
    std::uint64_t id = 0;
    std::string class_name;
    std::vector<std::string> names;
    std::string model;
    bool operator==(const EntityDefinition&) const = default;
};

// The entities world events can name: an id is its definition's position.
struct EntityCatalog {
    std::vector<EntityDefinition> definitions;
    std::map<std::string, std::vector<std::uint64_t>> names;
    bool operator==(const EntityCatalog&) const = default;

    // The id names a definition that carries that very id.
    bool defines(std::uint64_t id) const { return id < definitions.size() && definitions[id].id == id; }
};

// The runtime state of one world's events, as saved and restored.
struct Snapshot {
    std::string signature;
    std::map<std::uint64_t, State> entities;
    PuzzleState facts;
    std::map<std::string, Activations> usage;
    double clock = 0.0;
    std::uint64_t next = 0;
    std::vector<Scheduled> queue;
    std::vector<Effect> outbox;
    bool operator==(const Snapshot&) const = default;
};

}  // namespace orr::event
