#include "Platform/Concurrency/ConcurrentPerform.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

#include "Platform/Concurrency/Executor.hpp"

namespace platform {

namespace {

struct Loop {
    std::size_t iterations = 0;
    const std::function<void(std::size_t)>* body = nullptr; // valid while iterations remain
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> failedIndex{std::numeric_limits<std::size_t>::max()};
    // The iterations below `ready` may run; written under `mutex`, read without it as well.
    std::atomic<std::size_t> ready{0};
    bool abandoned = false; // the producer failed: no further iteration starts
    std::mutex mutex;
    std::condition_variable readied;
    std::condition_variable finished;
    std::size_t helping = 0; // workers inside run()
    std::exception_ptr error;

    bool waitUntilReady(std::size_t i) {
        if (i < ready.load(std::memory_order_acquire)) return true;
        std::unique_lock lock(mutex);
        // Plain wait: for the producer running on the loop's own calling thread, which readies or abandons every iteration.
        readied.wait(lock, [&] { return i < ready.load(std::memory_order_relaxed) || abandoned; });
        return !abandoned;
    }

    void setReady(std::size_t count) {
        {
            std::lock_guard lock(mutex);
            if (count <= ready.load(std::memory_order_relaxed)) return;
            ready.store(std::min(count, iterations), std::memory_order_release);
        }
        readied.notify_all();
    }

    void abandon() {
        {
            std::lock_guard lock(mutex);
            abandoned = true;
        }
        readied.notify_all();
    }

    void run() {
        for (;;) {
            const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= iterations) return;
            if (!waitUntilReady(i)) return;
            if (i > failedIndex.load(std::memory_order_relaxed)) continue;
            try {
                (*body)(i);
            } catch (...) {
                std::lock_guard lock(mutex);
                if (i < failedIndex.load(std::memory_order_relaxed)) {
                    failedIndex.store(i, std::memory_order_relaxed);
                    error = std::current_exception();
                }
            }
        }
    }
};

/// Starts the helpers, runs `produce` (when given) and then the loop on the calling thread, waits
/// for the helpers and rethrows the producer's error or the error of the lowest failing index.
void perform(const std::shared_ptr<Loop>& loop, const std::shared_ptr<Executor>& worker,
             const std::function<void(const std::function<void(std::size_t)>&)>* produce) {
    const std::size_t cores = std::max<std::size_t>(1, std::thread::hardware_concurrency());
    const std::size_t helpers = std::min(loop->iterations - 1, cores - 1);
    for (std::size_t h = 0; h < helpers; ++h) {
        worker->execute([loop] {
            {
                // A helper that starts after the last iteration was taken, or once the producer
                // failed, leaves at once: the body may be gone by then.
                std::lock_guard lock(loop->mutex);
                if (loop->next.load(std::memory_order_relaxed) >= loop->iterations || loop->abandoned) return;
                ++loop->helping;
            }
            loop->run();
            std::lock_guard lock(loop->mutex);
            if (--loop->helping == 0) loop->finished.notify_all();
        });
    }
    std::exception_ptr producerError;
    if (produce) {
        try {
            (*produce)([&](std::size_t count) { loop->setReady(count); });
        } catch (...) {
            producerError = std::current_exception();
        }
    }
    if (producerError) {
        loop->abandon();
    } else {
        loop->setReady(loop->iterations);
        loop->run();
    }
    std::exception_ptr error;
    {
        std::unique_lock lock(loop->mutex);
        // Plain wait: for helpers already inside the loop, which end with its iterations; the body looks at its own stop.
        loop->finished.wait(lock, [&] { return loop->helping == 0; });
        // The error leaves the loop here: a helper that lets go of the loop last must not be the
        // one that frees the error while the caller handles it.
        error = std::move(loop->error);
        loop->error = nullptr;
    }
    if (producerError) std::rethrow_exception(producerError);
    if (error) std::rethrow_exception(error);
}

} // namespace

void concurrentPerform(std::size_t iterations, const std::function<void(std::size_t)>& body) {
    if (iterations == 0) return;
    const auto worker = installedWorkerExecutor();
    if (!worker || iterations == 1) {
        for (std::size_t i = 0; i < iterations; ++i) body(i);
        return;
    }
    auto loop = std::make_shared<Loop>();
    loop->iterations = iterations;
    loop->body = &body;
    loop->ready.store(iterations, std::memory_order_relaxed);
    perform(loop, worker, nullptr);
}

void concurrentPerform(std::size_t iterations,
                       const std::function<void(const std::function<void(std::size_t)>& ready)>& produce,
                       const std::function<void(std::size_t)>& body) {
    const auto worker = installedWorkerExecutor();
    if (!worker || iterations <= 1) {
        produce([](std::size_t) {});
        for (std::size_t i = 0; i < iterations; ++i) body(i);
        return;
    }
    auto loop = std::make_shared<Loop>();
    loop->iterations = iterations;
    loop->body = &body;
    perform(loop, worker, &produce);
}

} // namespace platform
