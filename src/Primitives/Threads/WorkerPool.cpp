#include "Primitives/Threads/WorkerPool.hpp"

#include "Platform/Foundation/Error.hpp"

#include <cerrno>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace primitives {

namespace {

/// Lowers the calling thread's priority below the main thread's: batch scheduling, which never
/// preempts a thread that wakes, and a niceness of 10, about a tenth of a normal thread's share
/// of a processor both want. Only ever lowered, so that no privilege is needed; a refusal leaves
/// the thread as it was.
void runInBackground() {
#ifdef __linux__
    sched_param none{};
    none.sched_priority = 0;
    ::pthread_setschedparam(::pthread_self(), SCHED_BATCH, &none);
    // Linux keeps a niceness per thread: this one's alone changes (a thread started nicer
    // already stays so).
    constexpr int niceness = 10;
    const auto self = static_cast<id_t>(::syscall(SYS_gettid));
    errno = 0;
    const int now = ::getpriority(PRIO_PROCESS, self);
    if (errno == 0 && now < niceness) ::setpriority(PRIO_PROCESS, self, niceness);
#endif
}

} // namespace

WorkerPool::WorkerPool(std::int64_t threadCount, WaitType waitType, Priority priority)
    : waitType_(waitType), priority_(priority) {
    if (threadCount < 1) {
        platform::fatalError("");
    }
    handles_.reserve(static_cast<std::size_t>(threadCount));
    for (std::int64_t i = 0; i < threadCount; ++i) {
        handles_.push_back(std::make_unique<NamedThread>("WorkerPool #" + std::to_string(i), [this] { workerLoop(); }));
    }
}

WorkerPool::~WorkerPool() {
    if (!started_.isDone()) {
        return;
    }
    if (waitType_ == WaitType::waitForAll) {
        waitForAll();
    }
    cancelAll();
    for (const auto& handle : handles_) {
        // Plain wait: for the pool's threads to end, once its work was cancelled (after the quit's join).
        handle->latch().wait();
    }
}

void WorkerPool::cancelAndJoin() {
    if (!started_.isDone()) {
        return;
    }
    cancelAll();
    for (const auto& handle : handles_) {
        handle->waitUntilEnded();
    }
}

WorkerPool& WorkerPool::shared() {
    // Never destroyed: a static destructor must not wait for work the program did not join.
    static WorkerPool* const pool =
        new WorkerPool(Thread::activeProcessorCount(), WaitType::waitForAll, Priority::background);
    return *pool;
}

void WorkerPool::workerLoop() {
    if (priority_ == Priority::background) runInBackground();
    while (std::optional<QueueOperations> operation = queue_.receive()) {
        if (Thread::current()->isCancelled()) {
            continue; // dropped
        }
        if (auto* ready = std::get_if<Ready>(&*operation)) {
            runningBlocks_.fetch_add(1, std::memory_order_acq_rel);
            ready->block();
            runningBlocks_.fetch_sub(1, std::memory_order_acq_rel);
        } else {
            std::get<Wait>(*operation).arriveAndWait();
        }
    }
}

void WorkerPool::submit(Block block) {
    Once::run(
        [this] {
            for (const auto& handle : handles_) {
                handle->start();
            }
        },
        started_);
    queue_.send(Ready{std::move(block)});
}

void WorkerPool::waitForAll() {
    if (!started_.isDone()) {
        return;
    }
    // Every worker takes one turn and holds at the barrier until all turns are taken, so the
    // caller is released only when everything queued before the turns has been taken and has
    // finished. Callers go one at a time: turns of two callers would split the workers between
    // two barriers that could then never fill.
    std::lock_guard serial(waitForAllMutex_);
    auto barrier = std::make_shared<Barrier>(static_cast<std::int64_t>(handles_.size()) + 1);
    for (std::size_t i = 0; i < handles_.size(); ++i) {
        queue_.send(Wait(barrier)); // refused once cancelled: the dropped turn arrives by itself
    }
    barrier->arriveAndWait();
}

void WorkerPool::cancelAll() {
    if (!started_.isDone()) {
        return;
    }
    // Cancel first, so that no worker starts an operation that is still queued.
    for (const auto& handle : handles_) {
        handle->cancel();
    }
    queue_.close();
    queue_.clear();
}

std::string WorkerPool::description() const {
    const std::size_t count = handles_.size();
    return "WorkerPool of " + std::string(primitives::description(waitType_)) + " type with " +
           std::to_string(count) + " thread" + (count == 1 ? "" : "s");
}

std::string WorkerPool::debugDescription() const {
    std::string text = description() + ":\n";
    for (const auto& handle : handles_) {
        text += " - " + handle->name() + "\n";
    }
    return text;
}

} // namespace primitives
