// BoundedChannel<T>: the one way our threads (audio, co-op network) hand data
// to each other. A fixed number of values may wait; senders block or are told
// "full", receivers block or are told "empty". Closing wakes every waiter:
// later sends fail, values already queued can still be received.
//
// Sending takes an rvalue but moves from it only when the value is queued, so
// a failed send leaves the value with the caller.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace orr {

enum class SendStatus { Sent, Full, Closed };

// Empty also stands for "nothing arrived in time" from receive_for.
enum class ReceiveStatus { Received, Empty, Closed };

template <class T>
struct ChannelReceive {
    ReceiveStatus status;
    std::optional<T> value;  // engaged exactly when status is Received

    explicit operator bool() const { return status == ReceiveStatus::Received; }
};

template <class T>
class BoundedChannel {
public:
    // A zero capacity would make every send wait forever; it is taken as 1.
    explicit BoundedChannel(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

    BoundedChannel(const BoundedChannel&) = delete;
    BoundedChannel& operator=(const BoundedChannel&) = delete;

    // Waits while full. False when the channel is (or becomes) closed; the
    // value is then left with the caller.
    [[nodiscard]] bool send(T&& value) {
        std::unique_lock lock(mutex_);
        not_full_.wait(lock, [&] { return closed_ || queue_.size() < capacity_; });
        if (closed_) return false;
        push(lock, std::move(value));
        return true;
    }
    [[nodiscard]] bool send(const T& value) {
        T copy(value);
        return send(std::move(copy));
    }

    // Never waits. Full or Closed leave the value with the caller.
    [[nodiscard]] SendStatus try_send(T&& value) {
        std::unique_lock lock(mutex_);
        if (closed_) return SendStatus::Closed;
        if (queue_.size() >= capacity_) return SendStatus::Full;
        push(lock, std::move(value));
        return SendStatus::Sent;
    }
    [[nodiscard]] SendStatus try_send(const T& value) {
        std::unique_lock lock(mutex_);
        if (closed_) return SendStatus::Closed;
        if (queue_.size() >= capacity_) return SendStatus::Full;
        push(lock, T(value));
        return SendStatus::Sent;
    }

    // Waits while empty; nothing once the channel is closed and drained.
    [[nodiscard]] std::optional<T> receive() {
        std::unique_lock lock(mutex_);
        not_empty_.wait(lock, [&] { return closed_ || !queue_.empty(); });
        if (queue_.empty()) return std::nullopt;
        return pop(lock);
    }

    // Never waits. Closed only once the channel is closed and drained, so a
    // receiver can tell "nothing yet" from "nothing ever again".
    [[nodiscard]] ChannelReceive<T> try_receive() {
        std::unique_lock lock(mutex_);
        return take_now(lock);
    }

    // Waits at most `timeout` while empty; Empty when nothing arrived in time.
    template <class Rep, class Period>
    [[nodiscard]] ChannelReceive<T> receive_for(std::chrono::duration<Rep, Period> timeout) {
        std::unique_lock lock(mutex_);
        not_empty_.wait_for(lock, timeout, [&] { return closed_ || !queue_.empty(); });
        return take_now(lock);
    }

    // Idempotent. Wakes every blocked sender and receiver.
    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        not_full_.notify_all();
        not_empty_.notify_all();
    }

    std::size_t capacity() const { return capacity_; }
    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return queue_.size();
    }
    bool closed() const {
        std::lock_guard lock(mutex_);
        return closed_;
    }

private:
    // Notified under the lock: a woken thread may destroy the channel as soon
    // as it holds the lock, so the waker must be done with it by then.
    void push(std::unique_lock<std::mutex>&, T&& value) {
        queue_.push_back(std::move(value));
        not_empty_.notify_one();
    }

    T pop(std::unique_lock<std::mutex>&) {
        T value = std::move(queue_.front());
        queue_.pop_front();
        not_full_.notify_one();
        return value;
    }

    ChannelReceive<T> take_now(std::unique_lock<std::mutex>& lock) {
        if (!queue_.empty()) return {ReceiveStatus::Received, pop(lock)};
        return {closed_ ? ReceiveStatus::Closed : ReceiveStatus::Empty, std::nullopt};
    }

    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable not_full_;
    std::condition_variable not_empty_;
    std::deque<T> queue_;
    bool closed_ = false;
};

}  // namespace orr
