#include "platform/input.hpp"

#include <algorithm>

namespace orr::platform {

namespace {
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;
}  // namespace

void InputState::begin_frame() {
    pressed_.clear();
    typed_.clear();
    mouse_pressed_ = {};
    wheel_ = {0.0f, 0.0f};
}

void InputState::release_all() {
    held_.clear();
    mouse_held_ = {};
}

void InputState::set_grabbed(bool grabbed) { grabbed_ = grabbed; }

bool InputState::key_down(KeyCode key) const { return std::ranges::find(held_, key) != held_.end(); }

bool InputState::key_pressed(KeyCode key) const {
    return std::ranges::find(pressed_, key) != pressed_.end();
}

void InputState::apply(const InputEvent& event) {
    std::visit(Overload{
                   [&](const KeyDown& e) {
                       if (!focused_) return;
                       if (!key_down(e.key)) held_.push_back(e.key);
                       // Auto-repeat is no new press.
                       if (!e.repeat && !key_pressed(e.key)) pressed_.push_back(e.key);
                   },
                   [&](const KeyUp& e) { std::erase(held_, e.key); },
                   [&](const TextTyped& e) {
                       if (focused_) typed_ += to_code_points(e.utf8);
                   },
                   [&](const MouseMoved& e) {
                       if (grabbed_)
                           position_ += e.motion;
                       else
                           position_ = e.position;
                   },
                   [&](const MouseButtonDown& e) {
                       if (!focused_) return;
                       mouse_held_[index(e.button)] = true;
                       mouse_pressed_[index(e.button)] = true;
                   },
                   [&](const MouseButtonUp& e) { mouse_held_[index(e.button)] = false; },
                   [&](const WheelMoved& e) {
                       if (focused_) wheel_ += e.notches * WHEEL_UNITS_PER_NOTCH;
                   },
                   [&](const FocusChanged& e) {
                       // Keys released elsewhere never send their release here.
                       if (!e.focused) release_all();
                       focused_ = e.focused;
                   },
               },
               event);
}


}  // namespace orr::platform
