#include "core/error.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>

#include "core/error_format.hpp"

namespace orr {
namespace {

Result<int> parse_digit(char c) {
    if (c < '0' || c > '9') return Error(fmt::format("Not a digit: {}", c));
    return c - '0';
}

Result<int> sum_digits(std::string_view text) {
    int sum = 0;
    for (char c : text) sum += TRY(parse_digit(c).context("Reading the number"));
    return sum;
}

Result<void> check_positive(int v) {
    if (v <= 0) return Error("Not positive");
    return ok();
}

Result<int> checked_sum(std::string_view text) {
    int sum = TRY(sum_digits(text));
    TRY(check_positive(sum));
    return sum;
}

TEST(Error, ContextAddsOutermostMessage) {
    Error e("Truncated FAKK BSP header");
    e.context("Loading map skool1").context("Viewer start-up");
    ASSERT_EQ(e.chain().size(), 3u);
    EXPECT_EQ(e.message(), "Viewer start-up");
    EXPECT_EQ(e.chain()[2], "Truncated FAKK BSP header");
    EXPECT_EQ(e.full(), "Viewer start-up: Loading map skool1: Truncated FAKK BSP header");
}

TEST(Error, TwoPrintings) {
    Error e = Error("disk full").context("Could not write save");
    EXPECT_EQ(fmt::format("Save failed: {:#}", e), "Save failed: Could not write save: disk full");
    EXPECT_EQ(fmt::format("Could not open level: {}", e), "Could not open level: Could not write save");
    EXPECT_EQ(fmt::format("Orrimond: {:#}", Error("Unknown option: --x; use --help")),
              "Orrimond: Unknown option: --x; use --help");
}

TEST(Error, BacktraceOnlyOnRequest) {
    Error e("boom");
    EXPECT_EQ(e.full(), "boom");
    EXPECT_FALSE(e.backtrace().empty());
    EXPECT_EQ(fmt::format("{:#}", e).find('\n'), std::string::npos);
}

TEST(Result, TryPropagatesAndYieldsValues) {
    EXPECT_EQ(checked_sum("123").value(), 6);
    Result<int> bad = checked_sum("1x3");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().full(), "Reading the number: Not a digit: x");
    Result<int> zero = checked_sum("000");
    ASSERT_FALSE(zero);
    EXPECT_EQ(zero.error().full(), "Not positive");
}

TEST(Result, MoveOnlyValues) {
    auto make = []() -> Result<std::unique_ptr<int>> { return std::make_unique<int>(7); };
    auto use = [&]() -> Result<int> {
        std::unique_ptr<int> p = TRY(make());
        return *p;
    };
    EXPECT_EQ(use().value(), 7);
}

TEST(Result, Combinators) {
    Result<int> two = 2;
    EXPECT_EQ(std::move(two).transform([](int v) { return v * 10; }).value(), 20);
    Result<int> err = Error("inner");
    Result<int> chained = std::move(err).and_then([](int v) -> Result<int> { return v; }).context("outer");
    EXPECT_EQ(chained.error().full(), "outer: inner");
    Result<int> recovered = Result<int>(Error("x")).or_else([](Error) -> Result<int> { return 5; });
    EXPECT_EQ(recovered.value(), 5);
    EXPECT_EQ(Result<int>(Error("x")).value_or(9), 9);
    int calls = 0;
    Result<int> fine = Result<int>(1).with_context([&] { ++calls; return std::string("never"); });
    EXPECT_TRUE(fine);
    EXPECT_EQ(calls, 0);
}

TEST(Result, VoidResult) {
    Result<void> good = ok();
    EXPECT_TRUE(good);
    Result<void> bad = Result<void>(Error("inner")).context("outer");
    ASSERT_FALSE(bad);
    Result<void> copy = bad;
    EXPECT_EQ(copy.error().full(), "outer: inner");
    EXPECT_EQ(bad.error().full(), "outer: inner");
    Result<int> mapped = Result<void>().transform([] { return 3; });
    EXPECT_EQ(mapped.value(), 3);
}

}  // namespace
}  // namespace orr
