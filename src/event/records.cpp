#include "event/records.hpp"

#include <utility>

namespace orr::event {

bool AllCondition::operator==(const AllCondition& other) const { return members == other.members; }
bool AnyCondition::operator==(const AnyCondition& other) const { return members == other.members; }

NotCondition::NotCondition() : inner_(std::make_unique<Condition>()) {}
NotCondition::NotCondition(Condition inner) : inner_(std::make_unique<Condition>(std::move(inner))) {}
// A moved-from node reads as holding `Always`, so it stays safe to copy.
NotCondition::NotCondition(const NotCondition& other) : inner_(std::make_unique<Condition>(other.inner())) {}
NotCondition& NotCondition::operator=(const NotCondition& other) {
    if (this != &other) inner_ = std::make_unique<Condition>(other.inner());
    return *this;
}
NotCondition::~NotCondition() = default;
const Condition& NotCondition::inner() const {
    static const Condition fallback{};
    return inner_ ? *inner_ : fallback;
}
bool NotCondition::operator==(const NotCondition& other) const { return inner() == other.inner(); }

Condition always() { return Condition{AlwaysCondition{}}; }
Condition flag(std::string name) { return Condition{FlagCondition{std::move(name)}}; }
Condition at_least(std::string name, std::uint32_t n) { return Condition{AtLeastCondition{std::move(name), n}}; }
Condition enabled(std::uint64_t id) { return Condition{EnabledCondition{id}}; }
Condition all(std::vector<Condition> members) { return Condition{AllCondition{std::move(members)}}; }
Condition any(std::vector<Condition> members) { return Condition{AnyCondition{std::move(members)}}; }
Condition negate(Condition inner) { return Condition{NotCondition{std::move(inner)}}; }

}  // namespace orr::event
