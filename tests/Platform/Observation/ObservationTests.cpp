/*
 * Exercises observers notified by name, subjects that send values to subscribers, and trees of
 * progress objects. In the first two a token owns the registration: cancelling or destroying it
 * ends delivery. Handlers run inside the post or send call, so results can be checked right after
 * it, and handlers that cancel or change something during delivery need cases of their own. In a
 * progress tree finished units flow up to the parent, while cancellation flows down to the
 * children.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Platform/Observation/NotificationCenter.hpp"
#include "Platform/Foundation/Progress.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace {

using platform::Notification;
using platform::NotificationCenter;
using platform::Progress;

TEST(NotificationCenter, DeliversByNameUntilTheTokenGoes) {
    NotificationCenter center;
    std::vector<std::string> received;
    auto token = center.addObserver("com.Tolvo.Chemistry.Material.didChange", [&](const Notification& n) {
        // any_cast needs the exact stored type, which is why the posts wrap the text in
        // std::string. A bare literal would be held as a const char* and the cast would throw.
        received.push_back(std::any_cast<std::string>(n.userInfo.at("UUID")));
    });
    std::size_t all = 0;
    {
        // An empty name observes notifications of all names. The token ends with the block, so the
        // later post of "other" leaves the count at 2.
        auto everything = center.addObserver("", [&](const Notification&) { ++all; });
        center.post("com.Tolvo.Chemistry.Material.didChange", {{"UUID", std::string("A")}});
        center.post("com.Tolvo.Chemistry.Material.willChange", {{"UUID", std::string("B")}});
    }
    center.post("other");
    EXPECT_EQ(all, 2u);
    EXPECT_EQ(received, std::vector<std::string>{"A"});

    token.cancel();
    center.post("com.Tolvo.Chemistry.Material.didChange", {{"UUID", std::string("C")}});
    EXPECT_EQ(received.size(), 1u);

    // A moved token keeps observing; the moved-from one removes nothing.
    int count = 0;
    NotificationCenter::ObserverToken kept;
    {
        auto original = center.addObserver("n", [&](const Notification&) { ++count; });
        kept = std::move(original);
    }
    center.post("n");
    EXPECT_EQ(count, 1);
}

TEST(NotificationCenter, ObserversMayRemoveThemselvesAndOthersWhileNotified) {
    NotificationCenter center;
    int first = 0, second = 0;
    // Declared ahead of the handlers so that the first can cancel both by reference. The second
    // observer must not run even in the round already under way, so being registered when the post
    // began is not enough to be called.
    NotificationCenter::ObserverToken a, b;
    a = center.addObserver("n", [&](const Notification&) {
        ++first;
        a.cancel();
        b.cancel();
    });
    b = center.addObserver("n", [&](const Notification&) { ++second; });
    center.post("n");
    center.post("n");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST(NotificationCenter, PostingFromManyThreadsIsSafe) {
    NotificationCenter center;
    std::atomic<int> delivered{0};
    auto token = center.addObserver("tick", [&](const Notification&) { ++delivered; });
    std::vector<std::jthread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                center.post("tick");
                // The token dies at the end of each pass, so observers come and go while other
                // threads post.
                auto transient = center.addObserver("tock", [](const Notification&) {});
            }
        });
    // Destroying a jthread joins it, so all 4000 posts are over before the count is read.
    threads.clear();
    EXPECT_EQ(delivered.load(), 8 * 500);
}

TEST(Subjects, PassthroughAndCurrentValue) {
    platform::PassthroughSubject<int> subject;
    std::vector<int> seen;
    {
        auto subscription = subject.sink([&](const int& v) { seen.push_back(v); });
        subject.send(1);
        subject.send(2);
        EXPECT_EQ(subject.subscriberCount(), 1u);
    }
    subject.send(3);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(subject.subscriberCount(), 0u);

    platform::CurrentValueSubject<std::string> current("initial");
    std::vector<std::string> values;
    std::vector<platform::Cancellable> bag;
    // The current value is delivered on subscription, so "initial" arrives before anything is
    // sent. The bag then owns the subscription, and clearing it ends delivery.
    current.sink([&](const std::string& v) { values.push_back(v); }).store(bag);
    current.send("next");
    EXPECT_EQ(current.value(), "next");
    EXPECT_EQ(values, (std::vector<std::string>{"initial", "next"}));
    bag.clear();
    current.send("last");
    EXPECT_EQ(values.size(), 2u);
}

TEST(Subjects, CurrentValueSubscriberMissesNoValueSentWhileItSubscribes) {
    platform::CurrentValueSubject<int> subject(0);
    std::vector<int> received;
    std::thread sender;
    // The first call starts the sender and waits until its value is stored, so send must store the
    // value without waiting for this handler to return. Later calls find the thread joinable and
    // leave early. The 1 must still arrive, and arrive last, although it was sent before the
    // subscription was complete.
    auto token = subject.sink([&](const int& value) {
        received.push_back(value);
        if (sender.joinable()) return;
        // Another thread sends while the first value is being delivered.
        sender = std::thread([&] { subject.send(1); });
        while (subject.value() != 1) std::this_thread::yield();
    });
    sender.join();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back(), 1);
}

/// A value that counts its copies.
struct Rows {
    // Declaring the copy operations suppresses the implicit moves, so moving a Rows counts as a
    // copy too.
    static inline int copies = 0;
    std::vector<int> rows;
    explicit Rows(std::vector<int> r) : rows(std::move(r)) {}
    Rows(const Rows& other) : rows(other.rows) { ++copies; }
    Rows& operator=(const Rows& other) {
        rows = other.rows;
        ++copies;
        return *this;
    }
};

TEST(Subjects, ChangeEditsTheValueInPlaceButNeverOneBeingDelivered) {
    platform::CurrentValueSubject<Rows> subject(Rows({1}));
    std::vector<std::vector<int>> delivered;
    bool nested = false;
    std::vector<int> seenAfterNestedChange;
    auto token = subject.sink([&](const Rows& value) {
        delivered.push_back(value.rows);
        if (value.rows.size() == 3 && !nested) {
            nested = true;
            // The value this handler holds is being delivered: the change works on a copy.
            subject.change([](Rows& r) { r.rows.push_back(4); });
            seenAfterNestedChange = value.rows;
        }
    });
    // Building the subject has already copied the value, so the count starts again here.
    Rows::copies = 0;
    subject.change([](Rows& r) { r.rows.push_back(2); });
    EXPECT_EQ(Rows::copies, 0);
    EXPECT_EQ(subject.read([](const Rows& r) { return r.rows.size(); }), 2u);
    EXPECT_EQ(Rows::copies, 0);
    // Appending 3 edits in place and delivers {1, 2, 3}. The handler then appends 4 while it still
    // holds that value, which costs the single copy: its own value keeps three rows, and {1, 2, 3,
    // 4} is delivered next.
    subject.change([](Rows& r) { r.rows.push_back(3); });
    EXPECT_EQ(Rows::copies, 1);
    EXPECT_EQ(seenAfterNestedChange, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(delivered, (std::vector<std::vector<int>>{{1}, {1, 2}, {1, 2, 3}, {1, 2, 3, 4}}));
    EXPECT_EQ(subject.value().rows, (std::vector<int>{1, 2, 3, 4}));
    subject.send(Rows({9}));
    EXPECT_EQ(delivered.back(), std::vector<int>{9});
}

TEST(Progress, ChildrenCountForTheirPendingUnits) {
    auto parent = Progress::make(10);
    // The child has 4 units of its own and stands for 6 of the parent's 10. With 2 parent units
    // done and the child half finished, the fraction is (2 + 3) / 10 = 0.5.
    auto child = Progress::make(4, parent, 6);
    parent->setCompletedUnitCount(2);
    child->setCompletedUnitCount(2);
    EXPECT_DOUBLE_EQ(parent->fractionCompleted(), (2 + 0.5 * 6) / 10.0);
    child->setCompletedUnitCount(4); // finished: its units move to the parent
    // The parent's own 2 units plus the child's 6 make 8, and the child must not be counted a
    // second time in the fraction.
    EXPECT_EQ(parent->completedUnitCount(), 8);
    EXPECT_DOUBLE_EQ(parent->fractionCompleted(), 0.8);

    auto grandparent = Progress::make(2);
    grandparent->addChild(parent, 1);
    parent->setCompletedUnitCount(10);
    EXPECT_EQ(grandparent->completedUnitCount(), 1);
    EXPECT_DOUBLE_EQ(grandparent->fractionCompleted(), 0.5);

    // A total of zero gives 0 instead of a division by zero, and a negative total stands for work
    // of unknown size.
    EXPECT_DOUBLE_EQ(Progress::make(0)->fractionCompleted(), 0.0);
    EXPECT_TRUE(Progress::make(-1)->isIndeterminate());
}

TEST(Progress, CancellationReachesChildrenAndLongComputations) {
    auto parent = Progress::make(2);
    auto child = Progress::make(100, parent, 1);
    int handled = 0;
    child->setCancellationHandler([&] { ++handled; });

    std::atomic<int> steps{0};
    // The thread holds its own copy of the stop token, so its loop can watch for cancellation
    // without touching the child. Waiting for the first step below makes sure the cancel meets a
    // running loop.
    std::jthread worker([&, token = child->stopToken()] {
        while (!token.stop_requested()) {
            ++steps;
            std::this_thread::yield();
        }
    });
    while (steps.load() == 0) std::this_thread::yield();
    parent->cancel();
    worker.join();
    EXPECT_TRUE(child->isCancelled());
    EXPECT_EQ(handled, 1);
    parent->cancel();
    EXPECT_EQ(handled, 1);

    auto late = Progress::make(1);
    // A child added to a parent that is already cancelled is cancelled at once, so work that joins
    // late stops too.
    parent->addChild(late, 1);
    EXPECT_TRUE(late->isCancelled());
}

} // namespace
