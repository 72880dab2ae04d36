#include "core/task.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/error.hpp"

namespace orr {
namespace {

// Counts live instances, so a leaked or double-destroyed frame shows.
struct Tracker {
    static inline int live = 0;
    Tracker() { ++live; }
    ~Tracker() { --live; }
    Tracker(const Tracker&) = delete;
};

Task<int> wait_then(int frames, int value, std::vector<std::string>* log) {
    Tracker guard;
    for (int i = 0; i < frames; ++i) {
        log->push_back("wait " + std::to_string(value));
        co_await next_frame();
    }
    co_return value;
}

Task<int> no_wait(int value) { co_return value; }

Task<int> parent(std::vector<std::string>* log) {
    Tracker guard;
    log->push_back("start");
    int a = co_await no_wait(1);  // finishes at once: same frame
    log->push_back("after no_wait");
    int b = co_await wait_then(2, 10, log);
    log->push_back("after wait_then");
    Task<int> child = wait_then(1, 100, log);
    int c = co_await child;
    co_return a + b + c;
}

TEST(Task, ChainWaitsAcrossFrames) {
    std::vector<std::string> log;
    {
        FrameRunner<int> runner(parent(&log));
        EXPECT_TRUE(log.empty()) << "tasks are lazy";
        EXPECT_FALSE(runner.resume());
        EXPECT_EQ(log, (std::vector<std::string>{"start", "after no_wait", "wait 10"}));
        EXPECT_FALSE(runner.resume());
        EXPECT_EQ(log.back(), "wait 10");
        EXPECT_FALSE(runner.resume());
        EXPECT_EQ(log.back(), "wait 100");
        EXPECT_TRUE(runner.resume());
        EXPECT_EQ(runner.resumes(), 4u);
        EXPECT_EQ(runner.take_result(), 111);
        EXPECT_EQ(Tracker::live, 0);
    }
    EXPECT_EQ(Tracker::live, 0);
}

TEST(Task, NextFrameYieldsExactlyOneFrame) {
    int counter = 0;
    auto body = [](int* c) -> Task<void> {
        for (;;) {
            ++*c;
            co_await next_frame();
        }
    };
    FrameRunner<void> runner(body(&counter));
    for (int frame = 1; frame <= 5; ++frame) {
        EXPECT_FALSE(runner.resume());
        EXPECT_EQ(counter, frame);
    }
}

Task<void> deep(int depth) {
    Tracker guard;
    auto owned = std::make_unique<std::string>(64, 'x');  // heap state a leak check would see
    if (depth == 0) {
        for (;;) co_await next_frame();
    }
    co_await deep(depth - 1);
}

TEST(Task, DestroyedMidWaitCleansUpWholeChain) {
    {
        FrameRunner<void> runner(deep(20));
        EXPECT_FALSE(runner.resume());
        EXPECT_FALSE(runner.resume());
        EXPECT_EQ(Tracker::live, 21);
    }
    EXPECT_EQ(Tracker::live, 0);

    FrameRunner<void> runner(deep(3));
    runner.resume();
    EXPECT_EQ(Tracker::live, 4);
    runner.cancel();
    EXPECT_EQ(Tracker::live, 0);
}

TEST(Task, NeverStartedTaskIsDestroyedCleanly) {
    { Task<void> t = deep(5); }
    EXPECT_EQ(Tracker::live, 0);
}

// A long chain of children that finish at once must not grow the stack.
Task<int> count_down(int n) {
    int total = 0;
    for (int i = 0; i < n; ++i) total += co_await no_wait(1);
    co_return total;
}

TEST(Task, SymmetricTransferKeepsStackFlat) {
    FrameRunner<int> runner(count_down(1'000'000));
    EXPECT_TRUE(runner.resume());
    EXPECT_EQ(runner.take_result(), 1'000'000);
}

Task<Result<int>> load_part(bool fail) {
    co_await next_frame();
    if (fail) co_return Error("Truncated FAKK BSP header");
    co_return 7;
}

Task<Result<int>> load_all(bool fail) {
    Result<int> first = co_await load_part(false);
    int a = CO_TRY(std::move(first));
    Result<int> second = co_await load_part(fail);
    int b = CO_TRY(std::move(second).context("Loading map"));
    co_return a + b;
}

TEST(Task, CoTryPropagatesErrors) {
    FrameRunner<Result<int>> good(load_all(false));
    while (!good.resume()) {}
    EXPECT_EQ(good.take_result().value(), 14);

    FrameRunner<Result<int>> bad(load_all(true));
    int frames = 1;
    while (!bad.resume()) ++frames;
    EXPECT_EQ(frames, 3);
    Result<int> r = bad.take_result();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().full(), "Loading map: Truncated FAKK BSP header");
}

TEST(Task, RunnersOnOneThreadKeepTheirOwnWaiters) {
    std::vector<std::string> log_a, log_b;
    FrameRunner<int> a(wait_then(2, 1, &log_a));
    FrameRunner<int> b(wait_then(1, 2, &log_b));
    a.resume();
    b.resume();
    EXPECT_TRUE(b.resume());
    EXPECT_FALSE(a.resume());
    EXPECT_TRUE(a.resume());
    EXPECT_EQ(a.take_result(), 1);
    EXPECT_EQ(b.take_result(), 2);
}

}  // namespace
}  // namespace orr
