#include "core/task.hpp"

#include "core/std_output.hpp"

namespace orr::detail {

namespace {
thread_local FrameSlot* current_slot = nullptr;
}

FrameSlot* install_frame_slot(FrameSlot* slot) noexcept { return std::exchange(current_slot, slot); }

void park_frame_waiter(std::coroutine_handle<> h) noexcept {
    // There is exactly one chain per runner, so never two waiters at once.
    if (current_slot == nullptr || current_slot->waiter) {
        // The process aborts next; a lost line changes nothing.
        static_cast<void>(write_err("next_frame() awaited outside a frame runner, or twice in one chain\n"));
        std::terminate();
    }
    current_slot->waiter = h;
}

}  // namespace orr::detail
