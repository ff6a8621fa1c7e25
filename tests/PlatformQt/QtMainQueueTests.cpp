/*
 * Runs the platform's executors on a real Qt event loop and checks that work handed over from
 * other threads arrives on the main thread. A test queues its work and then blocks in exec until a
 * callback calls quit. The recorded results need no lock, because the callbacks that write them
 * run on the main thread, which also reads them after exec returns.
 */
#include "PlatformQt/QtMainQueue.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <string>
#include <thread>
#include <vector>

#include "Platform/Concurrency/Task.hpp"
#include "Platform/Observation/Subjects.hpp"

namespace platformqt {
namespace {

/// A Qt application with the program's executors installed; each test ends its event loop.
class QtMainQueueTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the application exists before the executors are
    // installed. QCoreApplication keeps referring to argc and argv, which is why they are members
    // placed ahead of it.
    QtMainQueueTest() : application_(argc_, argv_), previous_(installApplicationExecutors()) {}
    // The body runs before the members are destroyed, so the earlier executors are back in place
    // while the application still exists.
    ~QtMainQueueTest() override { platform::installExecutors(std::move(previous_)); }

    int argc_ = 1;
    char name_[16] = "PlatformQtTests";
    char* argv_[2] = {name_, nullptr};
    QCoreApplication application_;
    platform::Executors previous_;
};

TEST_F(QtMainQueueTest, WorkerResultsAndSentValuesHopToTheMainThread) {
    std::vector<std::string> log;
    platform::PassthroughSubject<int> subject;
    platform::Cancellable subscription = subject.publisher().receive(platform::mainQueue()).sink([&](const int& value) {
        platform::assertMainThread();
        log.push_back("value " + std::to_string(value));
    });
    auto task = platform::startTask(platform::workerExecutor(), [&subject] {
        const bool onMain = platform::mainQueue()->isMainThread();
        subject.send(7); // from the worker thread
        return onMain;
    });
    task.onCompletion([&](const platform::TaskResult<bool>& result) {
        platform::assertMainThread();
        log.push_back(result.value() ? "ran on main" : "ran on worker");
        // The value was posted before the task finished, so it is already delivered.
        QCoreApplication::quit();
    });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"value 7", "ran on worker"}));
}

TEST_F(QtMainQueueTest, DelaysRunInDueOrderOnTheMainThread) {
    std::vector<int> order;
    auto queue = platform::mainQueue();
    // The longer delay is queued first, and the join makes sure of that. The result 1, 2 therefore
    // shows that the due time decides, not the order of the calls.
    std::thread other([&] {
        EXPECT_FALSE(queue->isMainThread());
        queue->executeAfter(0.03, [&] {
            EXPECT_TRUE(queue->isMainThread());
            order.push_back(2);
            QCoreApplication::quit();
        });
    });
    other.join();
    queue->executeAfter(0.0, [&] { order.push_back(1); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

} // namespace
} // namespace platformqt
