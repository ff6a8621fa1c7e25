#include "PlatformQt/QtMainQueue.hpp"

#include <chrono>
#include <cmath>
#include <deque>
#include <mutex>
#include <utility>

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>

#include "Platform/Concurrency/OwningExecutor.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Primitives/Executors/PoolExecutor.hpp"
#include "Primitives/Threads/WorkerPool.hpp"

namespace platformqt {

/// The blocks queued and the receiver of their nudges, a child of the application object: gone
/// (and so no longer posted to) once the application object goes.
struct QtMainQueue::Waiting {
    std::mutex mutex;
    std::deque<Block> blocks;
    QObject* receiver = nullptr;
};

namespace {

QEvent::Type blockWaitsEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

/// Runs the first waiting block at each nudge; the event itself is not read.
class BlockRunner : public QObject {
public:
    BlockRunner(std::shared_ptr<QtMainQueue::Waiting> waiting, QObject* parent)
        : QObject(parent), waiting_(std::move(waiting)) {}
    ~BlockRunner() override {
        std::deque<platform::Executor::Block> dropped; // let go of outside the lock
        const std::lock_guard lock(waiting_->mutex);
        waiting_->receiver = nullptr;
        dropped.swap(waiting_->blocks);
    }

protected:
    void customEvent(QEvent*) override {
        platform::Executor::Block block;
        {
            const std::lock_guard lock(waiting_->mutex);
            if (waiting_->blocks.empty()) return;
            block = std::move(waiting_->blocks.front());
            waiting_->blocks.pop_front();
        }
        block();
    }

private:
    std::shared_ptr<QtMainQueue::Waiting> waiting_;
};

} // namespace

QtMainQueue::QtMainQueue() : waiting_(std::make_shared<Waiting>()) {
    auto* application = QCoreApplication::instance();
    if (!application) platform::fatalError("The main queue needs the application object");
    mainThread_ = application->thread();
    if (QThread::currentThread() != mainThread_) platform::fatalError("The main queue is made on the main thread");
    waiting_->receiver = new BlockRunner(waiting_, application);
}

void QtMainQueue::execute(Block block) {
    const std::lock_guard lock(waiting_->mutex);
    if (!waiting_->receiver) return;
    waiting_->blocks.push_back(std::move(block));
    // Posted under the lock, so that the receiver cannot go meanwhile.
    QCoreApplication::postEvent(waiting_->receiver, new QEvent(blockWaitsEvent()));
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
