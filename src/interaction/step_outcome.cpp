#include "interaction/step_outcome.hpp"

#include <iterator>

namespace orr::interaction {
namespace {

template <class T>
void append(std::vector<T>& into, std::vector<T>&& from) {
    into.insert(into.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    from.clear();
}

}  // namespace

void merge_step_outcome(StepOutcome& into, StepOutcome&& from) {
    into.first += from.first;
    into.second += from.second;
    into.third += from.third;
    into.pair += from.pair;
    into.amount += from.amount;
    append(into.entries, std::move(from.entries));
    append(into.named_sounds, std::move(from.named_sounds));
    append(into.placed_sounds, std::move(from.placed_sounds));
    append(into.sounds, std::move(from.sounds));
}

}  // namespace orr::interaction
