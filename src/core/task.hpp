// Task<T>: the lazy, move-only coroutine that game sessions, menus, films and
// window checks are written as. A task starts when awaited (or when a
// FrameRunner first resumes it); a child that finishes continues its parent at
// once (symmetric transfer), so only `co_await next_frame()` ends a frame.
// Destroying a suspended task destroys the whole chain beneath it.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <optional>
#include <utility>

namespace orr {

template <class T = void>
class Task;

namespace detail {

struct TaskPromiseBase {
    std::coroutine_handle<> continuation;

    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> self) noexcept {
            std::coroutine_handle<> next = self.promise().continuation;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }

    // Project code throws nothing; an escaping exception is a broken program.
    void unhandled_exception() noexcept { std::terminate(); }
};

template <class T>
struct TaskPromise : TaskPromiseBase {
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    void return_value(T v) { value.emplace(std::move(v)); }
    T take() { return std::move(*value); }
};

template <>
struct TaskPromise<void> : TaskPromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void take() noexcept {}
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) noexcept : h_(h) {}
    Task(Task&& other) noexcept : h_(std::exchange(other.h_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            reset();
            h_ = std::exchange(other.h_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    bool valid() const noexcept { return static_cast<bool>(h_); }
    bool done() const noexcept { return h_ && h_.done(); }
    Handle handle() const noexcept { return h_; }

    // Destroys the coroutine (and, through its frame, every child it awaits).
    void reset() noexcept {
        if (h_) std::exchange(h_, {}).destroy();
    }

    struct Awaiter {
        Handle h;
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
            h.promise().continuation = parent;
            return h;
        }
        T await_resume() { return h.promise().take(); }
    };
    // Keep the awaited task a named variable or a plain call expression: g++ 12
    // mishandles some temporaries inside co_await operands.
    Awaiter operator co_await() && noexcept { return Awaiter{h_}; }
    Awaiter operator co_await() & noexcept { return Awaiter{h_}; }

    // For a finished task: its result.
    T take_result() { return h_.promise().take(); }

private:
    Handle h_;
};

namespace detail {
template <class T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}
inline Task<void> TaskPromise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}

// The one place a chain waits for the next frame. A FrameRunner installs its
// slot on this thread while it resumes.
struct FrameSlot {
    std::coroutine_handle<> waiter;
};
FrameSlot* install_frame_slot(FrameSlot* slot) noexcept;
void park_frame_waiter(std::coroutine_handle<> h) noexcept;
}  // namespace detail

// Suspends until the runner's next resume: never ready when first awaited,
// ready at the next frame, so it yields exactly one frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const noexcept { detail::park_frame_waiter(h); }
    void await_resume() const noexcept {}
};
inline NextFrame next_frame() noexcept { return {}; }

// Drives one root task a resume per frame: the window shell's loop and the
// tests both use it.
template <class T>
class FrameRunner {
public:
    explicit FrameRunner(Task<T> task) : task_(std::move(task)) {}
    FrameRunner(const FrameRunner&) = delete;
    FrameRunner& operator=(const FrameRunner&) = delete;

    // Runs one frame of the task. The first call starts it; later calls resume
    // the chain parked by next_frame(). Returns true once the task has finished.
    bool resume() {
        if (task_.done()) return true;
        detail::FrameSlot* outer = detail::install_frame_slot(&slot_);
        if (!started_) {
            started_ = true;
            task_.handle().resume();
        } else if (slot_.waiter) {
            std::exchange(slot_.waiter, {}).resume();
        } else {
            // Suspended on something other than next_frame(): not a frame task.
            std::terminate();
        }
        detail::install_frame_slot(outer);
        ++resumes_;
        return task_.done();
    }

    bool done() const noexcept { return task_.done(); }
    std::uint64_t resumes() const noexcept { return resumes_; }
    T take_result() { return task_.take_result(); }
    // Drops the task and its whole chain, wherever it waits.
    void cancel() noexcept {
        slot_.waiter = {};
        task_.reset();
    }

private:
    detail::FrameSlot slot_;
    Task<T> task_;
    bool started_ = false;
    std::uint64_t resumes_ = 0;
};

}  // namespace orr
