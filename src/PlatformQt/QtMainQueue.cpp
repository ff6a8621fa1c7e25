#include "PlatformQt/QtMainQueue.hpp"

#include <chrono>
#include <cmath>
#include <utility>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include "Platform/Concurrency/OwningExecutor.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Primitives/Executors/PoolExecutor.hpp"
#include "Primitives/Threads/WorkerPool.hpp"

namespace platformqt {

QtMainQueue::QtMainQueue() {
    auto* application = QCoreApplication::instance();
    if (!application) platform::fatalError("The main queue needs the application object");
    mainThread_ = application->thread();
    if (QThread::currentThread() != mainThread_) platform::fatalError("The main queue is made on the main thread");
}

void QtMainQueue::execute(Block block) {
    if (auto* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::move(block), Qt::QueuedConnection);
}

void QtMainQueue::executeAfter(double seconds, Block block) {
    // Timers belong to the thread that starts them, so the timer is started on the main thread.
    const auto milliseconds = static_cast<int>(std::ceil(std::max(seconds, 0.0) * 1000.0));
    execute([milliseconds, block = std::move(block)]() mutable {
        QTimer::singleShot(milliseconds, Qt::PreciseTimer, QCoreApplication::instance(), std::move(block));
    });
}

double QtMainQueue::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool QtMainQueue::isMainThread() const { return QThread::currentThread() == mainThread_; }

namespace {

/// The application's task group, once installed. Never destroyed: a worker may still hold it.
std::shared_ptr<platform::OwningExecutor>& applicationTasks() {
    static auto* const tasks = new std::shared_ptr<platform::OwningExecutor>();
    return *tasks;
}

} // namespace

platform::Executors installApplicationExecutors() {
    auto& tasks = applicationTasks();
    if (!tasks)
        tasks = std::make_shared<platform::OwningExecutor>(primitives::PoolExecutor::shared(),
                                                           [] { primitives::WorkerPool::shared().cancelAndJoin(); });
    return platform::installExecutors({std::make_shared<QtMainQueue>(), tasks});
}

void cancelApplicationTasks() {
    if (const auto& tasks = applicationTasks()) tasks->cancel();
}

bool joinApplicationTasks(std::chrono::milliseconds bound) {
    const auto& tasks = applicationTasks();
    return !tasks || tasks->join(bound);
}

} // namespace platformqt
