/*
 * Checks two ways of ordering asynchronous work: a slot where a new start replaces the previous
 * one, and a queue where each operation begins after the one before has called its done callback.
 * The test executor runs blocks on the test thread, and only when told to, so the slot tests can
 * place a start or a cancel exactly between a body and its delivery. The queue tests never drive
 * the executor; there the done callbacks alone move things on.
 */
#include "Platform/Concurrency/LatestTask.hpp"
#include "Platform/Concurrency/SerialOperationQueue.hpp"
#include "Platform/Concurrency/TestExecutor.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {
namespace {

TEST(LatestTask, OnlyTheNewestResultIsDelivered) {
    auto executor = TestExecutor::install();
    LatestTask<int> latest;
    std::vector<int> delivered, ran;
    const auto record = [&](const TaskResult<int>& result) { delivered.push_back(result.value()); };

    // Two starts before anything runs: the first body never runs.
    latest.start([&] { ran.push_back(1); return 1; }, record);
    latest.start([&] { ran.push_back(2); return 2; }, record);
    EXPECT_TRUE(latest.isRunning());
    executor->runUntilIdle();
    EXPECT_EQ(ran, std::vector<int>{2});
    EXPECT_EQ(delivered, std::vector<int>{2});
    EXPECT_FALSE(latest.isRunning());

    // The first body has finished, its delivery waits on the main queue, when the next starts.
    latest.start([] { return 3; }, record);
    ASSERT_TRUE(executor->runPendingBlock()); // the body
    // The result 3 is already computed and queued for delivery. Starting again must still suppress
    // it, so the check belongs at delivery and not just before the body.
    latest.start([] { return 4; }, record);
    executor->runUntilIdle();
    EXPECT_EQ(delivered, (std::vector<int>{2, 4}));

    // A running body sees the stop; a cancelled slot delivers nothing.
    bool stopped = false;
    // The body cancels its own slot, which on a single thread is the way to have the stop arrive
    // in mid-run. The 5 it returns is discarded.
    latest.start(
        [&](std::stop_token stop) {
            latest.cancel();
            stopped = stop.stop_requested();
            return 5;
        },
        record);
    executor->runUntilIdle();
    EXPECT_TRUE(stopped);
    EXPECT_EQ(delivered, (std::vector<int>{2, 4}));
}

TEST(LatestTask, FailuresAreDeliveredAndAGoneSlotDeliversNothing) {
    auto executor = TestExecutor::install();
    std::vector<std::string> log;
    {
        LatestTask<int> latest;
        // The explicit return type is needed: a body that only throws would otherwise deduce void
        // and not fit a slot of int.
        latest.start([]() -> int { throw std::runtime_error("no data"); },
                     [&](const TaskResult<int>& result) { log.push_back(result.succeeded() ? "value" : "error"); });
        executor->runUntilIdle();
    }
    EXPECT_EQ(log, std::vector<std::string>{"error"});

    auto owner = std::make_shared<int>(7);
    std::weak_ptr<int> watched = owner;
    {
        auto latest = std::make_unique<LatestTask<int>>();
        latest->start([] { return 1; }, [&, owner](const TaskResult<int>&) { log.push_back("late"); });
        // From here the handler holds the last share of the int, so `watched` expires only once
        // the handler itself is destroyed.
        owner.reset();
        latest.reset();
    }
    executor->runUntilIdle();
    EXPECT_EQ(log, std::vector<std::string>{"error"});
    EXPECT_TRUE(watched.expired()) << "the handler and what it holds are released";
}

TEST(LatestTask, SupersededTasksAreAnsweredAndTheirTicketsLapse) {
    auto executor = TestExecutor::install();
    LatestTask<int> latest;
    std::vector<std::string> log;
    const auto deliver = [&](const TaskResult<int>& result) { log.push_back(std::to_string(result.value())); };

    // The last argument is called instead of the handler when the task is superseded or cancelled,
    // so a caller waiting for an answer gets exactly one.
    const auto first = latest.start([] { return 1; }, deliver, workerExecutor(), [&] { log.push_back("dropped 1"); });
    EXPECT_TRUE(first.isCurrent());
    const auto second = latest.start([] { return 2; }, deliver, workerExecutor(), [&] { log.push_back("dropped 2"); });
    EXPECT_FALSE(first.isCurrent());
    EXPECT_TRUE(second.isCurrent());
    executor->runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"dropped 1", "2"})) << "each start gets one answer";
    // A ticket is current only while its result is still awaited: it lapses on delivery as well as
    // on a newer start or a cancel.
    EXPECT_FALSE(second.isCurrent()) << "delivered";

    const auto third = latest.start([] { return 3; }, deliver, workerExecutor(), [&] { log.push_back("dropped 3"); });
    latest.cancel();
    EXPECT_FALSE(third.isCurrent());
    executor->runUntilIdle();
    EXPECT_EQ(log.back(), "dropped 3");
    // A default ticket belongs to no start and is never current.
    EXPECT_FALSE(LatestTask<int>::Ticket().isCurrent());
}

TEST(SerialOperationQueue, OperationsRunOneAtATimeInOrder) {
    auto executor = TestExecutor::install();
    SerialOperationQueue queue;
    std::vector<std::string> log;
    SerialOperationQueue::Done finishFirst;
    queue.add([&](SerialOperationQueue::Done done) {
        log.push_back("first starts");
        // Keeping the callback leaves the operation unfinished after its function has returned,
        // which holds back the two added next.
        finishFirst = std::move(done);
    });
    queue.add([&](SerialOperationQueue::Done done) {
        log.push_back("second");
        done();
        done(); // a second call changes nothing
    });
    queue.add([&](SerialOperationQueue::Done done) {
        log.push_back("third");
        done();
    });
    EXPECT_TRUE(queue.isBusy());
    // The running operation is not counted as pending: three added, one running, two waiting.
    EXPECT_EQ(queue.pendingCount(), 2u);
    EXPECT_EQ(log, std::vector<std::string>{"first starts"});
    // One call runs both remaining operations before it returns, as each calls its own done at
    // once.
    finishFirst();
    EXPECT_EQ(log, (std::vector<std::string>{"first starts", "second", "third"}));
    EXPECT_FALSE(queue.isBusy());

    // Cancelling drops what waits; the running one still finishes and nothing follows it.
    queue.add([&](SerialOperationQueue::Done done) { finishFirst = std::move(done); });
    queue.add([&](SerialOperationQueue::Done done) {
        log.push_back("dropped");
        done();
    });
    // Cancelled while the first is still open: the queue stays busy until finishFirst is called,
    // and then finds nothing to start.
    queue.cancelAll();
    finishFirst();
    EXPECT_FALSE(queue.isBusy());
    EXPECT_EQ(log.back(), "third");
}

TEST(SerialOperationQueue, AnOperationThatOutlivesItsQueueStartsNothing) {
    auto executor = TestExecutor::install();
    // Declared before the queue's block so that the callback outlives the queue.
    SerialOperationQueue::Done late;
    bool ranSecond = false;
    {
        SerialOperationQueue queue;
        queue.add([&](SerialOperationQueue::Done done) { late = std::move(done); });
        queue.add([&](SerialOperationQueue::Done done) {
            ranSecond = true;
            done();
        });
    }
    // The queue is destroyed by now, so the callback must cope without it and the waiting second
    // operation must not start.
    late();
    EXPECT_FALSE(ranSecond);
}

} // namespace
} // namespace platform
