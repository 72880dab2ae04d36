#include "levels/keep/popup_emitters.hpp"

namespace orr::keep {

std::optional<EmitterRow> popup_burst_row(const PopupState& state) {
    if (!state.time_after_talk) return std::nullopt;
    const float c = *state.time_after_talk;
    if (!(c >= 0.0f && c < 0.2f)) return std::nullopt;
    const auto spot = state.spots.find("cat_popup");
    if (spot == state.spots.end()) return std::nullopt;
    const Transform at{spot->second.rotation, find_model_tag(state.popup_model, spot->second, "tag_burst", 1.0f)};
    return EmitterRow{c, 1.0f, OwnerBinding{default_emitter_gate, [at](const Emitter&, float) { return at; }}};
}

}  // namespace orr::keep
