// The per-frame loop both backends share: collect input, resume the entry
// once, present. Internal to the platform layer.
#pragma once

#include <string>

#include "platform/shell.hpp"

namespace orr::platform::detail {

// Backend: bool collect_events() (true on a close request), bool quit_prevented(),
// void raise_quit_request(), void begin_frame(), void present(),
// bool frame_allowed() (false stops the loop with "Frame limit reached").
template <class Backend>
Result<void> run_frame_loop(Shell& shell, Backend& backend, const WindowEntry& entry,
                            const FailureHandler& on_failure) {
    FrameRunner<Result<void>> runner(entry(shell));
    for (;;) {
        if (!backend.frame_allowed()) {
            runner.cancel();
            return make_error("Frame limit reached");
        }
        if (backend.collect_events()) {
            if (!backend.quit_prevented()) {
                // An interrupted mode must never look like a success.
                runner.cancel();
                return make_error(std::string(WINDOW_CLOSED_MESSAGE));
            }
            backend.raise_quit_request();
        }
        backend.begin_frame();
        if (runner.resume()) {
            Result<void> outcome = runner.take_result();
            if (!outcome && on_failure) on_failure(outcome.error());
            return outcome;
        }
        backend.present();
    }
}

}  // namespace orr::platform::detail
