// The window shell: one window per process with an OpenGL context, its event
// loop on the main thread, and one asynchronous entry resumed once per frame.
// Entries see the shell through this interface; the headless backend
// (platform/headless.hpp) implements the same one for tests.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <glm/vec2.hpp>

#include "core/error.hpp"
#include "core/task.hpp"
#include "platform/gamepad.hpp"
#include "platform/gpu.hpp"
#include "platform/input.hpp"
#include "platform/types.hpp"

namespace orr::platform {

class Shell {
public:
    virtual ~Shell() = default;

    // The previous frame's duration in seconds, read by the entry at the resume
    // after it.
    virtual float frame_time() const = 0;
    // Seconds since the shell started, monotonic.
    virtual double clock() const = 0;

    // This frame's keyboard, mouse and text input.
    virtual const InputState& input() const = 0;
    // The window is the active foreground window; input only arrives then.
    virtual bool focused() const = 0;

    // A grabbed cursor is confined and reported as an unbounded virtual cursor.
    virtual void set_cursor_grabbed(bool grabbed) = 0;
    virtual void set_cursor_visible(bool visible) = 0;

    virtual Result<void> set_clipboard_text(std::string_view utf8) = 0;
    virtual Result<std::string> clipboard_text() = 0;

    // Physical pixels per logical pixel.
    virtual float display_scale() const = 0;
    // The window's client size in logical pixels.
    virtual glm::uvec2 screen_size() const = 0;
    // Asks for a client size in physical pixels; the window may refuse.
    virtual void request_window_size(std::uint32_t width, std::uint32_t height) = 0;
    virtual void set_fullscreen(bool fullscreen) = 0;
    virtual bool fullscreen() const = 0;

    // From now on a close request only raises quit_requested().
    virtual void prevent_quit() = 0;
    virtual bool quit_requested() const = 0;

    // The pad with user index 0..3 now, or nothing when none is there.
    virtual std::optional<PadState> pad_state(std::uint32_t user_index) = 0;

    virtual Gpu& gpu() = 0;
};

// What run_window returns when the window was closed while quit was not prevented.
inline constexpr std::string_view WINDOW_CLOSED_MESSAGE = "Window closed";

// The mode's asynchronous entry, created at the first resume.
using WindowEntry = std::function<Task<Result<void>>(Shell&)>;
// Called with an entry's error while its window is still open.
using FailureHandler = std::function<void(const Error&)>;

// Opens the window, runs the loop and returns once the entry has finished
// with success and the window is closed. An entry's error goes to
// `on_failure` first (which may end the process), then closes the window and
// is returned. A close request while quit is not prevented drops the entry
// and returns "Window closed". Main thread only.
Result<void> run_window(const WindowConfig& config, WindowEntry entry, FailureHandler on_failure = {});

// Aborts the process when called off the thread that created it.
class ThreadCheck {
public:
    ThreadCheck() : owner_(std::this_thread::get_id()) {}
    void check(const char* what) const;

private:
    std::thread::id owner_;
};

}  // namespace orr::platform
