#include "interaction/outcome.hpp"

#include <iterator>
#include <utility>

namespace orr::interaction {

namespace {

template <class T>
void replace_if_present(std::optional<T>& into, std::optional<T>&& from) {
    if (from) into = std::move(from);
}

}  // namespace

void append_text_entries(InteractionOutcome& into, InteractionOutcome&& from) {
    into.dialogues.insert(into.dialogues.end(), std::make_move_iterator(from.dialogues.begin()),
                          std::make_move_iterator(from.dialogues.end()));
    replace_if_present(into.message, std::move(from.message));
    replace_if_present(into.sound, std::move(from.sound));
    replace_if_present(into.level_change, std::move(from.level_change));
    replace_if_present(into.teleport, std::move(from.teleport));
    if (from.damage > into.damage) into.damage = from.damage;
}

}  // namespace orr::interaction
