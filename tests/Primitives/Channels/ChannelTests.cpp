/*
 * Exercises four kinds of channel and a queue that pass values between threads. Typed tests run
 * the common rules over several channel types: a value sent before close is still received, a
 * closed and drained channel answers nothing, and a receiver on an open, empty one waits. Copies
 * of a channel refer to the same channel, so threads can capture it by value. Calls that are
 * expected to wait run on a second thread through blocksUntil, which then takes the step that lets
 * them go on.
 */
#include "Primitives/Channels/BoundedChannel.hpp"
#include "Primitives/Channels/OneShotChannel.hpp"
#include "Primitives/Channels/Queue.hpp"
#include "Primitives/Channels/UnboundedChannel.hpp"
#include "Primitives/Channels/UnbufferedChannel.hpp"

#include "Primitives/BlockingChecks.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace primitives {
namespace {

using namespace std::chrono_literals;
using primitivestest::blocksUntil;

// Checked at compile time, so a type that no longer meets the concept is reported here by name.
static_assert(Channel<BoundedChannel<int>>);
static_assert(Channel<UnboundedChannel<int>>);
static_assert(Channel<UnbufferedChannel<int>>);
static_assert(Channel<OneShotChannel<int>>);

template <class C>
C makeChannel() {
    // The bounded channel needs a capacity. With 1 it is full after one value, like the single
    // slot of the unbuffered channel, so the shared tests meet both in the same state.
    if constexpr (std::is_same_v<C, BoundedChannel<int>>) {
        return C(1);
    } else {
        return C();
    }
}

/// Runs `operation` on another thread; true when it finished within a second. When it did not,
/// `unblock` runs (closing the channel) so that the test ends instead of hanging.
template <class Operation, class Unblock>
bool finishesSoon(Operation operation, Unblock unblock) {
    auto result = std::async(std::launch::async, operation);
    const bool finished = result.wait_for(1s) == std::future_status::ready;
    if (!finished) {
        // A future from std::async waits in its destructor, so returning while the operation is
        // still stuck would hang the test.
        unblock();
    }
    return finished;
}

template <class C>
class EveryChannelTest : public testing::Test {};
using EveryChannel = testing::Types<BoundedChannel<int>, UnboundedChannel<int>, UnbufferedChannel<int>, OneShotChannel<int>>;
TYPED_TEST_SUITE(EveryChannelTest, EveryChannel);

TYPED_TEST(EveryChannelTest, CloseWakesABlockedReceiverWithNothing) {
    auto channel = makeChannel<TypeParam>();
    // Starts with a value, so the empty result below must have come from receive.
    std::optional<int> received = 0;
    EXPECT_TRUE(blocksUntil([&] { received = channel.receive(); }, [&] { channel.close(); }));
    EXPECT_EQ(received, std::nullopt);
    EXPECT_TRUE(channel.isClosed());
}

TYPED_TEST(EveryChannelTest, ValueSentBeforeCloseIsStillReceivedThenNothing) {
    auto channel = makeChannel<TypeParam>();
    // One value fits into each of these channel types, so this send returns although nobody is
    // receiving yet.
    ASSERT_TRUE(channel.send(7));
    channel.close();
    EXPECT_FALSE(channel.send(8));
    EXPECT_EQ(channel.count(), 1);
    EXPECT_EQ(channel.receive(), 7);
    EXPECT_EQ(channel.receive(), std::nullopt);
    EXPECT_TRUE(channel.isEmpty());
}

// These tests send several values through one channel, which a one-shot channel cannot carry, so
// it is left out.
template <class C>
class StreamChannelTest : public testing::Test {};
using StreamChannels = testing::Types<BoundedChannel<int>, UnboundedChannel<int>, UnbufferedChannel<int>>;
TYPED_TEST_SUITE(StreamChannelTest, StreamChannels);

TYPED_TEST(StreamChannelTest, IterationYieldsTheSentValuesInOrderThenEnds) {
    auto channel = makeChannel<TypeParam>();
    std::thread producer([channel] {
        for (int i = 0; i < 50; ++i) {
            channel.send(i);
        }
        // Ends the loop below; without it the receiver would go on waiting after the fiftieth
        // value.
        channel.close();
    });
    std::vector<int> received;
    for (int value : channel) {
        received.push_back(value);
    }
    producer.join();
    ASSERT_EQ(received.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(received[i], i);
    }
}

TYPED_TEST(StreamChannelTest, SeveralProducersAndConsumersPassEveryValueOnceInEachProducersOrder) {
    constexpr int producers = 4;
    constexpr int perProducer = 2000;
    constexpr int consumers = 3;
    auto channel = makeChannel<TypeParam>();

    std::vector<std::thread> producerThreads;
    for (int p = 0; p < producers; ++p) {
        producerThreads.emplace_back([channel, p] {
            for (int i = 0; i < perProducer; ++i) {
                // The value encodes its producer and its place: 4005 is 2 * 2000 + 5, so dividing
                // by 2000 gives back producer 2. No two sends share a value, which lets the map
                // below reveal lost or repeated ones.
                EXPECT_TRUE(channel.send(p * perProducer + i));
            }
        });
    }
    std::mutex mutex;
    std::map<int, int> seen;
    std::atomic<bool> ordered{true};
    std::vector<std::thread> consumerThreads;
    for (int c = 0; c < consumers; ++c) {
        consumerThreads.emplace_back([&, channel] {
            // A consumer gets just part of a producer's values, but those must rise. The check is
            // kept per consumer, as nothing orders one consumer's receives against another's. The
            // start of -1 lies below the smallest value, 0.
            std::vector<int> last(producers, -1);
            for (int value : channel) {
                const int producer = value / perProducer;
                if (value <= last[producer]) {
                    ordered = false;
                }
                last[producer] = value;
                std::lock_guard guard(mutex);
                ++seen[value];
            }
        });
    }
    // The producers are joined before the close, since a close in between would make remaining
    // sends answer false. After it the consumers drain what is left and leave their loops.
    for (auto& thread : producerThreads) {
        thread.join();
    }
    channel.close();
    for (auto& thread : consumerThreads) {
        thread.join();
    }
    EXPECT_TRUE(ordered);
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(producers * perProducer));
    for (const auto& [value, times] : seen) {
        ASSERT_EQ(times, 1) << value;
    }
}

TYPED_TEST(StreamChannelTest, ClearLeavesTheChannelFullyUsable) {
    auto channel = makeChannel<TypeParam>();
    ASSERT_TRUE(channel.send(1));
    channel.clear();
    EXPECT_EQ(channel.count(), 0);
    EXPECT_TRUE(channel.isEmpty());

    // Room for a sender again (capacity 1 and the single slot were full before the clear).
    EXPECT_TRUE(finishesSoon([&] { EXPECT_TRUE(channel.send(2)); }, [&] { channel.close(); }));
    EXPECT_EQ(channel.receive(), 2);

    // An open, empty channel makes the receiver wait instead of ending its iteration.
    std::optional<int> received;
    EXPECT_TRUE(blocksUntil([&] { received = channel.receive(); }, [&] { channel.send(3); }));
    EXPECT_EQ(received, 3);
}

TEST(BoundedChannelTest, SecondSendWaitsForRoomAndAnswersFalseWhenClosedMeanwhile) {
    BoundedChannel<int> channel(1);
    EXPECT_EQ(channel.capacity(), 1);
    ASSERT_TRUE(channel.send(1));
    bool sent = false;
    // Receiving the 1 makes room, so the waiting send goes through and the channel then holds the
    // 2.
    EXPECT_TRUE(blocksUntil([&] { sent = channel.send(2); }, [&] { EXPECT_EQ(channel.receive(), 1); }));
    EXPECT_TRUE(sent);
    // The 2 fills the channel, so this send waits until close turns it away. The 2 itself can
    // still be received afterwards.
    EXPECT_TRUE(blocksUntil([&] { sent = channel.send(3); }, [&] { channel.close(); }));
    EXPECT_FALSE(sent);
    EXPECT_EQ(channel.receive(), 2);
    EXPECT_EQ(channel.receive(), std::nullopt);
}

TEST(UnboundedChannelTest, SendsNeverWait) {
    UnboundedChannel<int> channel;
    for (int i = 0; i < 1000; ++i) {
        // There is no receiver, so a send that waited for one would never return.
        ASSERT_TRUE(channel.send(i));
        ASSERT_EQ(channel.count(), i + 1);
    }
}

TEST(UnbufferedChannelTest, SenderPlacesItsValueWithoutWaitingButWaitsForAFreeSlot) {
    UnbufferedChannel<int> channel;
    EXPECT_TRUE(channel.send(1));
    EXPECT_EQ(channel.count(), 1);
    bool sent = false;
    // The slot is taken until the 1 is received, so the second sender waits for the slot and not
    // for a receiver of its own value.
    EXPECT_TRUE(blocksUntil([&] { sent = channel.send(2); }, [&] { EXPECT_EQ(channel.receive(), 1); }));
    EXPECT_TRUE(sent);
    EXPECT_TRUE(blocksUntil([&] { sent = channel.send(3); }, [&] { channel.close(); }));
    EXPECT_FALSE(sent);
}

TEST(OneShotChannelTest, CarriesOneValueInItsWholeLife) {
    OneShotChannel<int> channel;
    std::optional<int> received;
    EXPECT_TRUE(blocksUntil([&] { received = channel.receive(); }, [&] { EXPECT_TRUE(channel.send(1)); }));
    EXPECT_EQ(received, 1);
    // The channel is used up without a call to close: a further send is refused, and receive
    // answers nothing instead of waiting.
    EXPECT_FALSE(channel.send(2));
    EXPECT_EQ(channel.receive(), std::nullopt); // at once
    channel.clear();
    EXPECT_FALSE(channel.send(3));

    OneShotChannel<int> cleared;
    EXPECT_TRUE(cleared.send(4));
    // Clearing removes the value but does not make the channel usable again, unlike the stream
    // channels above.
    cleared.clear();
    EXPECT_FALSE(cleared.send(5));
    EXPECT_EQ(cleared.receive(), std::nullopt);
}

TEST(OneShotChannelTest, IterationYieldsAtMostOneValue) {
    OneShotChannel<int> channel;
    channel.send(9);
    std::vector<int> values;
    // The loop ends after the one value although the channel was not closed.
    for (int value : channel) {
        values.push_back(value);
    }
    EXPECT_EQ(values, std::vector<int>{9});
}

TEST(QueueTest, CopiesShareOneFifo) {
    Queue<int> queue;
    Queue<int> copy = queue;
    queue.push(1);
    copy.push(2);
    EXPECT_EQ(queue.count(), 2);
    EXPECT_EQ(copy.pop(), 1);
    EXPECT_EQ(queue.pop(), 2);
    // An empty queue answers nothing at once; unlike receive on an open channel, pop does not
    // wait.
    EXPECT_EQ(queue.pop(), std::nullopt);
    copy.push(3);
    queue.clear();
    EXPECT_TRUE(copy.isEmpty());
}

TEST(ChannelDeathTest, BoundedCapacityBelowOneStopsTheProgram) {
    // The threadsafe style runs the test program afresh for the check instead of relying on a bare
    // fork, which matters in a process whose other tests start threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(BoundedChannel<int>(0), "Fatal error");
}

} // namespace
} // namespace primitives
