/*
 * Exercises chains of operators between a subject and a sink: transforming, filtering, timing,
 * changing executor and sharing one upstream subscription. Nothing is delivered until sink is
 * called, and the Cancellable it returns keeps the delivery going. Without share, subscriptions to
 * the same chain have separate operator state. Plain operators deliver inside send, while debounce
 * and receive rely on an installed TestExecutor, whose clock and queue move when the test drives
 * them.
 */
#include "Platform/Concurrency/TestExecutor.hpp"
#include "Platform/Observation/Subjects.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace platform {
namespace {

// Subscribes before sending, since a passthrough subject keeps nothing for later subscribers. The
// subscription has a name so that it lives through the loop; a discarded Cancellable would end
// delivery at once.
std::vector<int> deliveries(const std::function<Publisher<int>(Publisher<int>)>& pipeline, const std::vector<int>& sent) {
    PassthroughSubject<int> subject;
    std::vector<int> received;
    Cancellable subscription = pipeline(subject.publisher()).sink([&](const int& value) { received.push_back(value); });
    for (int value : sent) subject.send(value);
    return received;
}

TEST(Publisher, OperatorsOnSequences) {
    // removeDuplicates compares neighbours, so an earlier value may come back. Dividing 1, 5, 12,
    // 19, 3 by 10 gives 0, 0, 1, 1, 0, which leaves 0, 1, 0. In the last row 7, 7, 8, 8, 7 becomes
    // 7, 8, 7, and dropFirst then takes the leading 7.
    const struct {
        const char* name;
        std::function<Publisher<int>(Publisher<int>)> pipeline;
        std::vector<int> sent;
        std::vector<int> expected;
    } cases[] = {
        {"map", [](Publisher<int> p) { return p.map([](int v) { return v * 2; }); }, {1, 2, 3}, {2, 4, 6}},
        {"filter", [](Publisher<int> p) { return p.filter([](int v) { return v % 2 == 1; }); }, {1, 2, 3, 4, 5}, {1, 3, 5}},
        {"filter none", [](Publisher<int> p) { return p.filter([](int) { return false; }); }, {1, 2}, {}},
        {"removeDuplicates", [](Publisher<int> p) { return p.removeDuplicates(); }, {1, 1, 2, 2, 2, 1, 3, 3}, {1, 2, 1, 3}},
        {"removeDuplicates empty", [](Publisher<int> p) { return p.removeDuplicates(); }, {}, {}},
        {"dropFirst", [](Publisher<int> p) { return p.dropFirst(); }, {1, 2, 3}, {2, 3}},
        {"dropFirst 0", [](Publisher<int> p) { return p.dropFirst(0); }, {1, 2}, {1, 2}},
        {"dropFirst more than sent", [](Publisher<int> p) { return p.dropFirst(3); }, {1, 2}, {}},
        {"map then removeDuplicates", [](Publisher<int> p) { return p.map([](int v) { return v / 10; }).removeDuplicates(); },
         {1, 5, 12, 19, 3}, {0, 1, 0}},
        {"removeDuplicates then dropFirst", [](Publisher<int> p) { return p.removeDuplicates().dropFirst(); },
         {7, 7, 8, 8, 7}, {8, 7}},
    };
    // The cases share one assertion, so the name tells which of them failed.
    for (const auto& c : cases) EXPECT_EQ(deliveries(c.pipeline, c.sent), c.expected) << c.name;
}

TEST(Publisher, EachSubscriptionHasItsOwnOperatorState) {
    PassthroughSubject<int> subject;
    const auto changes = subject.publisher().removeDuplicates().dropFirst();
    std::vector<int> first, second;
    Cancellable a = changes.sink([&](const int& v) { first.push_back(v); });
    subject.send(1);
    subject.send(2);
    Cancellable b = changes.sink([&](const int& v) { second.push_back(v); });
    // For the first subscription this 2 repeats its last value and is held back by
    // removeDuplicates; for the second it is the first value seen.
    subject.send(2);
    subject.send(3);
    EXPECT_EQ(first, (std::vector<int>{2, 3}));
    EXPECT_EQ(second, (std::vector<int>{3})); // its first value (2) was dropped
}

TEST(Publisher, PublishedValueDeliversItsCurrentValueOnSubscription) {
    Published<std::string> name(std::string("Iron"));
    std::vector<std::string> all, changes;
    Cancellable everything = name.publisher().sink([&](const std::string& v) { all.push_back(v); });
    // Only changes: the current value is delivered at subscription and dropped, equal sends too.
    Cancellable onlyChanges =
        name.publisher().removeDuplicates().dropFirst().sink([&](const std::string& v) { changes.push_back(v); });
    // Equal values are sent on too, hence the second Iron in the full list. The order of the other
    // chain matters: with dropFirst ahead, the initial Iron would be gone before it could be
    // compared, and this one would pass as a change.
    name.send("Iron");
    name.send("Nickel");
    EXPECT_EQ(all, (std::vector<std::string>{"Iron", "Iron", "Nickel"}));
    EXPECT_EQ(changes, std::vector<std::string>{"Nickel"});
    EXPECT_EQ(name.value(), "Nickel");
}

TEST(Publisher, DebounceDeliversTheLastValueOfABurstOnVirtualTime) {
    // debounce is given no executor, so it waits on the installed one, and virtual time passes
    // through advance alone.
    auto executor = TestExecutor::install();
    PassthroughSubject<int> requests;
    std::vector<std::pair<int, double>> delivered;
    Cancellable subscription = requests.publisher().debounce(0.05).sink([&](const int& v) {
        EXPECT_TRUE(executor->isMainThread());
        delivered.emplace_back(v, executor->now());
    });
    requests.send(1);
    executor->advance(0.03);
    requests.send(2); // restarts the wait
    executor->advance(0.03);
    requests.send(3);
    // The last value was sent at 0.06, so its wait ends at 0.11. This step brings the clock to
    // 0.109, just short of that, and the next 0.001 reaches it.
    executor->advance(0.049);
    EXPECT_TRUE(delivered.empty());
    executor->advance(0.001);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].first, 3);
    // The time is a sum of decimal fractions that have no exact binary form, hence the tolerance.
    EXPECT_NEAR(delivered[0].second, 0.11, 1e-12);

    // A value alone passes after the interval; a cancelled subscription receives nothing more.
    requests.send(4);
    executor->advance(0.05);
    requests.send(5);
    subscription.cancel();
    executor->advance(1.0);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1].first, 4);
}

TEST(Publisher, ReceiveOnDeliversOnTheExecutorInOrderUntilCancelled) {
    auto executor = TestExecutor::install();
    PassthroughSubject<int> subject;
    std::vector<int> received;
    Cancellable subscription = subject.publisher().receive(mainQueue()).sink([&](const int& v) { received.push_back(v); });
    subject.send(1);
    subject.send(2);
    // receive has queued both values, and the sink sees nothing until the executor runs.
    EXPECT_TRUE(received.empty());
    executor->runUntilIdle();
    EXPECT_EQ(received, (std::vector<int>{1, 2}));
    subject.send(3); // queued, then cancelled before the queue runs
    subscription.cancel();
    executor->runUntilIdle();
    EXPECT_EQ(received, (std::vector<int>{1, 2}));
}

TEST(Publisher, ShareSubscribesUpstreamOnceForAllSubscribers) {
    PassthroughSubject<int> subject;
    int transforms = 0;
    const auto shared = subject.publisher().map([&](int v) {
        ++transforms;
        return v + 1;
    }).share();
    std::vector<int> first, second;
    Cancellable a = shared.sink([&](const int& v) { first.push_back(v); });
    Cancellable b = shared.sink([&](const int& v) { second.push_back(v); });
    EXPECT_EQ(subject.subscriberCount(), 1u);
    subject.send(1);
    subject.send(2);
    // Two values pass the map step once each for both subscribers; separate chains would have run
    // it four times.
    EXPECT_EQ(transforms, 2);
    EXPECT_EQ(first, (std::vector<int>{2, 3}));
    EXPECT_EQ(second, (std::vector<int>{2, 3}));
    a.cancel();
    // The upstream subscription stays while one subscriber is left and ends with the last one.
    EXPECT_EQ(subject.subscriberCount(), 1u);
    b.cancel();
    EXPECT_EQ(subject.subscriberCount(), 0u);
    // A new subscriber connects again.
    Cancellable c = shared.sink([&](const int& v) { first.push_back(v); });
    subject.send(5);
    EXPECT_EQ(first.back(), 6);
}

TEST(Publisher, HandlerMayCancelItsOwnChain) {
    auto executor = TestExecutor::install();
    PassthroughSubject<int> subject;
    std::vector<int> direct, queued;
    // Declared before the chains so that each handler can cancel its own subscription by
    // reference. The chain has to survive the call that is running inside it.
    Cancellable first, second;
    first = subject.publisher().map([](int v) { return v; }).sink([&](const int& v) {
        direct.push_back(v);
        first.cancel();
    });
    second = subject.publisher().receive(mainQueue()).sink([&](const int& v) {
        queued.push_back(v);
        second.cancel();
    });
    subject.send(1);
    subject.send(2);
    // Both values are already queued when the handler runs for the 1, so cancelling must also hold
    // back the waiting 2.
    executor->runUntilIdle();
    EXPECT_EQ(direct, std::vector<int>{1});
    EXPECT_EQ(queued, std::vector<int>{1});
    EXPECT_EQ(subject.subscriberCount(), 0u);
}

} // namespace
} // namespace platform
