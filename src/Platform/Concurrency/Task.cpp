#include "Platform/Concurrency/Task.hpp"

#include <chrono>

namespace platform {

void checkCancellation(const std::stop_token& token) {
    if (token.stop_requested()) throw CancellationError();
}

namespace detail {

void waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& condition,
               const std::function<bool()>& ready) {
    if (ready()) return;
    if (const auto main = installedMainQueue(); main && main->isMainThread()) {
        while (!ready()) {
            lock.unlock();
            const bool ran = main->runPendingBlock();
            lock.lock();
            if (!ran && !ready())
                fatalError("A task is awaited on the main thread, which must not block: use onCompletion");
        }
        return;
    }
    // A waiting worker runs queued work meanwhile, so that tasks waiting for their children cannot
    // occupy every worker while the children wait in the queue. Work queued while this thread
    // sleeps is seen at the next wake-up at the latest.
    const auto worker = installedWorkerExecutor();
    while (!ready()) {
        lock.unlock();
        const bool ran = worker && worker->runPendingBlock();
        lock.lock();
        // Plain wait: a slice of 10 ms, for tasks of the worker executor, which its owner's stop ends (or skips).
        if (!ran) condition.wait_for(lock, std::chrono::milliseconds(10), ready);
    }
}

} // namespace detail
} // namespace platform
