#include "core/channel.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace orr {
namespace {

using namespace std::chrono_literals;

// Runs `body` on its own thread once the caller has had a moment to block in
// it, then calls `wake`. Returns what `body` returned. If `body` is still
// blocked long after `wake`, the test fails and `unstick` frees the thread so
// the suite does not hang.
template <class R, class Body, class Wake, class Unstick>
R run_blocked_then_wake(Body body, Wake wake, Unstick unstick) {
    std::atomic<bool> started = false;
    std::packaged_task<R()> task([&] {
        started = true;
        return body();
    });
    std::future<R> result = task.get_future();
    std::thread thread(std::move(task));
    while (!started) std::this_thread::yield();
    std::this_thread::sleep_for(2ms);  // let it reach the wait
    wake();
    if (result.wait_for(10s) != std::future_status::ready) {
        ADD_FAILURE() << "the blocked call was not woken";
        unstick();
    }
    thread.join();
    return result.get();
}

TEST(BoundedChannel, ProducerAndConsumerKeepOrderThroughASmallChannel) {
    constexpr int N = 5000;
    enum class Taking { Receive, ReceiveFor, TryReceive };
    const std::vector<std::pair<std::string, Taking>> consumers = {
        {"receive", Taking::Receive},
        {"receive_for", Taking::ReceiveFor},
        {"try_receive", Taking::TryReceive},
    };
    for (const auto& [name, taking] : consumers) {
        BoundedChannel<int> channel(2);
        std::thread producer([&] {
            for (int i = 0; i < N; ++i) {
                if (i % 2 == 0) {
                    if (!channel.send(i)) return;
                } else {
                    int value = i;
                    if (!channel.send(std::move(value))) return;
                }
            }
            channel.close();
        });
        // A failed assertion returns early: stop and join the producer first.
        struct StopProducer {
            BoundedChannel<int>& channel;
            std::thread& producer;
            ~StopProducer() {
                channel.close();
                if (producer.joinable()) producer.join();
            }
        } stop_producer{channel, producer};

        std::vector<int> received;
        while (received.size() < static_cast<std::size_t>(N)) {
            std::optional<int> value;
            if (taking == Taking::Receive) {
                value = channel.receive();
                ASSERT_TRUE(value.has_value()) << name << " after " << received.size();
            } else {
                ChannelReceive<int> r =
                    taking == Taking::ReceiveFor ? channel.receive_for(1ms) : channel.try_receive();
                ASSERT_NE(r.status, ReceiveStatus::Closed) << name << " after " << received.size();
                if (r.status == ReceiveStatus::Empty) {
                    std::this_thread::yield();
                    continue;
                }
                ASSERT_TRUE(r.value.has_value()) << name;
                value = std::move(r.value);
            }
            ASSERT_LE(channel.size(), channel.capacity()) << name;
            received.push_back(*value);
        }
        producer.join();

        // The producer closed after its last value: every way of taking now says so.
        EXPECT_EQ(channel.try_receive().status, ReceiveStatus::Closed) << name;
        EXPECT_EQ(channel.receive_for(1h).status, ReceiveStatus::Closed) << name;
        EXPECT_EQ(channel.receive(), std::nullopt) << name;

        ASSERT_EQ(received.size(), static_cast<std::size_t>(N)) << name;
        for (int i = 0; i < N; ++i) ASSERT_EQ(received[i], i) << name;
    }
}

TEST(BoundedChannel, CloseWakesABlockedReceiver) {
    BoundedChannel<int> channel(1);
    std::optional<int> got = run_blocked_then_wake<std::optional<int>>(
        [&] { return channel.receive(); }, [&] { channel.close(); }, [&] { (void)channel.try_send(-1); });
    EXPECT_EQ(got, std::nullopt);
}

TEST(BoundedChannel, CloseWakesAReceiverWaitingWithATimeout) {
    BoundedChannel<int> channel(1);
    ReceiveStatus got = run_blocked_then_wake<ReceiveStatus>(
        [&] { return channel.receive_for(1h).status; }, [&] { channel.close(); },
        [&] { (void)channel.try_send(-1); });
    EXPECT_EQ(got, ReceiveStatus::Closed);
}

TEST(BoundedChannel, CloseWakesABlockedSenderAndKeepsWhatWasQueued) {
    BoundedChannel<std::string> channel(1);
    ASSERT_TRUE(channel.send(std::string("first")));
    std::string second = "second";
    bool sent = run_blocked_then_wake<bool>(
        [&] { return channel.send(std::move(second)); }, [&] { channel.close(); },
        [&] { (void)channel.try_receive(); });
    EXPECT_FALSE(sent);
    EXPECT_EQ(second, "second");  // a refused send leaves the value with the caller

    EXPECT_EQ(channel.receive(), std::optional<std::string>("first"));
    EXPECT_EQ(channel.receive(), std::nullopt);
}

TEST(BoundedChannel, ABlockedSenderGoesOnWhenRoomIsMade) {
    BoundedChannel<int> channel(1);
    ASSERT_TRUE(channel.send(1));
    bool sent = run_blocked_then_wake<bool>(
        [&] { return channel.send(2); }, [&] { EXPECT_EQ(channel.receive(), std::optional<int>(1)); },
        [&] { channel.close(); });
    EXPECT_TRUE(sent);
    EXPECT_EQ(channel.try_receive().value, std::optional<int>(2));
}

TEST(BoundedChannel, TrySendOnFullOrClosedKeepsTheValue) {
    BoundedChannel<std::unique_ptr<int>> channel(1);
    auto first = std::make_unique<int>(1);
    auto second = std::make_unique<int>(2);

    EXPECT_EQ(channel.try_send(std::move(first)), SendStatus::Sent);
    EXPECT_EQ(first, nullptr);

    EXPECT_EQ(channel.try_send(std::move(second)), SendStatus::Full);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(*second, 2);

    channel.close();
    EXPECT_EQ(channel.try_send(std::move(second)), SendStatus::Closed);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(channel.send(std::move(second)));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(*second, 2);

    ChannelReceive<std::unique_ptr<int>> r = channel.try_receive();
    ASSERT_EQ(r.status, ReceiveStatus::Received);
    ASSERT_TRUE(r.value && *r.value);
    EXPECT_EQ(**r.value, 1);
}

TEST(BoundedChannel, NonBlockingCallsTellEmptyFullAndClosedApart) {
    BoundedChannel<int> channel(2);
    EXPECT_EQ(channel.capacity(), 2u);
    EXPECT_FALSE(channel.closed());

    EXPECT_EQ(channel.try_receive().status, ReceiveStatus::Empty);
    EXPECT_EQ(channel.receive_for(1ms).status, ReceiveStatus::Empty);
    EXPECT_FALSE(channel.try_receive());

    const int copied = 10;
    EXPECT_EQ(channel.try_send(copied), SendStatus::Sent);
    EXPECT_EQ(channel.try_send(11), SendStatus::Sent);
    EXPECT_EQ(channel.size(), 2u);
    EXPECT_EQ(channel.try_send(12), SendStatus::Full);
    EXPECT_EQ(channel.size(), 2u);

    channel.close();
    channel.close();
    EXPECT_TRUE(channel.closed());
    EXPECT_EQ(channel.try_send(13), SendStatus::Closed);

    // Queued values outlive the close, then Closed rather than Empty.
    ChannelReceive<int> a = channel.receive_for(1h);
    EXPECT_TRUE(a);
    EXPECT_EQ(a.value, std::optional<int>(10));
    ChannelReceive<int> b = channel.try_receive();
    EXPECT_EQ(b.status, ReceiveStatus::Received);
    EXPECT_EQ(b.value, std::optional<int>(11));
    EXPECT_EQ(channel.size(), 0u);
    EXPECT_EQ(channel.try_receive().status, ReceiveStatus::Closed);
    EXPECT_EQ(channel.receive_for(1h).status, ReceiveStatus::Closed);
    EXPECT_EQ(channel.receive(), std::nullopt);
}

TEST(BoundedChannel, ZeroCapacityIsTakenAsOne) {
    BoundedChannel<int> channel(0);
    EXPECT_EQ(channel.capacity(), 1u);
    EXPECT_EQ(channel.try_send(1), SendStatus::Sent);
    EXPECT_EQ(channel.try_send(2), SendStatus::Full);
}

}  // namespace
}  // namespace orr
