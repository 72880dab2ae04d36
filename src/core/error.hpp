// Failures as values: `Error` (a message with a chain of context messages and
// a backtrace) and `Result<T>` (a value or an Error). Project code throws
// nothing; every fallible function returns a Result.
#pragma once

#include <cassert>
#include <concepts>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace orr {

class Backtrace;

class Error {
public:
    // Captures a backtrace of the creating call.
    explicit Error(std::string message);

    // Adds a new outermost message; the old ones move down the chain.
    Error& context(std::string message) &;
    Error&& context(std::string message) &&;

    // The outermost message alone (the plain printing).
    const std::string& message() const { return chain_.front(); }
    // Outermost first.
    std::span<const std::string> chain() const { return chain_; }
    // The whole chain joined by ": " (the alternate printing of failure lines).
    std::string full() const;
    // The backtrace taken at creation, one frame a line; only printed on request.
    std::string backtrace() const;

    bool operator==(const Error& other) const { return chain_ == other.chain_; }

private:
    std::vector<std::string> chain_;
    std::shared_ptr<const Backtrace> trace_;
};

Error make_error(std::string message);

template <class T>
class [[nodiscard]] Result;

namespace detail {
template <class T>
struct is_result : std::false_type {};
template <class T>
struct is_result<Result<T>> : std::true_type {};
}  // namespace detail

// Defined before the general template, whose bodies name Result<void>.
template <>
class [[nodiscard]] Result<void> {
public:
    using value_type = void;
    using error_type = Error;

    Result() = default;
    Result(Error error) : error_(std::make_unique<Error>(std::move(error))) {}
    Result(const Result& other) : error_(other.error_ ? std::make_unique<Error>(*other.error_) : nullptr) {}
    Result(Result&&) noexcept = default;
    Result& operator=(const Result& other) {
        if (this != &other) error_ = other.error_ ? std::make_unique<Error>(*other.error_) : nullptr;
        return *this;
    }
    Result& operator=(Result&&) noexcept = default;

    bool has_value() const { return !error_; }
    explicit operator bool() const { return has_value(); }
    void value() const { assert(has_value()); }
    void operator*() const { assert(has_value()); }

    Error& error() & { assert(!has_value()); return *error_; }
    const Error& error() const& { assert(!has_value()); return *error_; }
    Error&& error() && { assert(!has_value()); return std::move(*error_); }

    Result context(std::string message) && {
        if (error_) error_->context(std::move(message));
        return std::move(*this);
    }
    template <class F>
    Result with_context(F&& make_message) && {
        if (error_) error_->context(std::forward<F>(make_message)());
        return std::move(*this);
    }
    template <class F>
    auto and_then(F&& f) && {
        using R = std::remove_cvref_t<std::invoke_result_t<F>>;
        static_assert(detail::is_result<R>::value, "and_then needs a function returning a Result");
        if (has_value()) return std::forward<F>(f)();
        return R(std::move(*this).error());
    }
    template <class F>
    auto transform(F&& f) && {
        using U = std::remove_cvref_t<std::invoke_result_t<F>>;
        if (!has_value()) return Result<U>(std::move(*this).error());
        if constexpr (std::is_void_v<U>) {
            std::forward<F>(f)();
            return Result<void>();
        } else {
            return Result<U>(std::forward<F>(f)());
        }
    }
    template <class F>
    Result or_else(F&& f) && {
        if (has_value()) return std::move(*this);
        return std::forward<F>(f)(std::move(*this).error());
    }

private:
    // Boxed: a success is one null pointer, and returning Result<void> stays cheap.
    std::unique_ptr<Error> error_;
};

template <class T>
class [[nodiscard]] Result {
    static_assert(!std::is_reference_v<T> && !std::is_same_v<std::remove_cv_t<T>, Error>);

public:
    using value_type = T;
    using error_type = Error;

    Result()
        requires std::default_initializable<T>
        : v_(std::in_place_index<0>) {}
    template <class U = T>
        requires(std::constructible_from<T, U &&> &&
                 !std::is_same_v<std::remove_cvref_t<U>, Result> &&
                 !std::is_same_v<std::remove_cvref_t<U>, Error> &&
                 !std::is_same_v<std::remove_cvref_t<U>, std::in_place_t>)
    Result(U&& value) : v_(std::in_place_index<0>, std::forward<U>(value)) {}
    template <class... Args>
    explicit Result(std::in_place_t, Args&&... args) : v_(std::in_place_index<0>, std::forward<Args>(args)...) {}
    Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool has_value() const { return v_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& value() & { assert(has_value()); return *std::get_if<0>(&v_); }
    const T& value() const& { assert(has_value()); return *std::get_if<0>(&v_); }
    T&& value() && { assert(has_value()); return std::move(*std::get_if<0>(&v_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    Error& error() & { assert(!has_value()); return *std::get_if<1>(&v_); }
    const Error& error() const& { assert(!has_value()); return *std::get_if<1>(&v_); }
    Error&& error() && { assert(!has_value()); return std::move(*std::get_if<1>(&v_)); }

    template <class U>
    T value_or(U&& fallback) const& { return has_value() ? value() : static_cast<T>(std::forward<U>(fallback)); }
    template <class U>
    T value_or(U&& fallback) && { return has_value() ? std::move(*this).value() : static_cast<T>(std::forward<U>(fallback)); }

    // Adds an outermost message to an error; a value passes through.
    Result context(std::string message) && {
        if (!has_value()) std::move(*this).error().context(std::move(message));
        return std::move(*this);
    }
    // Same, with the message built only on failure.
    template <class F>
    Result with_context(F&& make_message) && {
        if (!has_value()) std::move(*this).error().context(std::forward<F>(make_message)());
        return std::move(*this);
    }

    template <class F>
    auto and_then(F&& f) && {
        using R = std::remove_cvref_t<std::invoke_result_t<F, T&&>>;
        static_assert(detail::is_result<R>::value, "and_then needs a function returning a Result");
        if (has_value()) return std::forward<F>(f)(std::move(*this).value());
        return R(std::move(*this).error());
    }
    template <class F>
    auto and_then(F&& f) const& {
        using R = std::remove_cvref_t<std::invoke_result_t<F, const T&>>;
        static_assert(detail::is_result<R>::value, "and_then needs a function returning a Result");
        if (has_value()) return std::forward<F>(f)(value());
        return R(error());
    }
    template <class F>
    auto transform(F&& f) && {
        using U = std::remove_cvref_t<std::invoke_result_t<F, T&&>>;
        if (!has_value()) return Result<U>(std::move(*this).error());
        if constexpr (std::is_void_v<U>) {
            std::forward<F>(f)(std::move(*this).value());
            return Result<void>();
        } else {
            return Result<U>(std::forward<F>(f)(std::move(*this).value()));
        }
    }
    template <class F>
    Result or_else(F&& f) && {
        if (has_value()) return std::move(*this);
        return std::forward<F>(f)(std::move(*this).error());
    }
    template <class F>
    Result transform_error(F&& f) && {
        if (has_value()) return std::move(*this);
        return Result(std::forward<F>(f)(std::move(*this).error()));
    }

private:
    std::variant<T, Error> v_;
};

inline Result<void> ok() { return {}; }

}  // namespace orr

// TRY(expr): evaluates a Result; on error returns that error from the enclosing
// function, else yields the value. CO_TRY does the same with co_return inside a
// coroutine. Both use statement expressions (g++ and clang). g++ 12 crashes on a
// co_await inside CO_TRY's operand: await into a named Result first.
#define ORR_TRY_CONCAT_(a, b) a##b
#define ORR_TRY_NAME_(line) ORR_TRY_CONCAT_(orr_try_result_, line)

#define TRY(...)                                                   \
    ({                                                             \
        auto&& ORR_TRY_NAME_(__LINE__) = (__VA_ARGS__);            \
        if (!ORR_TRY_NAME_(__LINE__).has_value())                  \
            return std::move(ORR_TRY_NAME_(__LINE__)).error();     \
        std::move(ORR_TRY_NAME_(__LINE__)).value();                \
    })

#define CO_TRY(...)                                                \
    ({                                                             \
        auto&& ORR_TRY_NAME_(__LINE__) = (__VA_ARGS__);            \
        if (!ORR_TRY_NAME_(__LINE__).has_value())                  \
            co_return std::move(ORR_TRY_NAME_(__LINE__)).error();  \
        std::move(ORR_TRY_NAME_(__LINE__)).value();                \
    })
