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
    std::mutex mutex;
    std::condition_variable finished;
    std::size_t helping = 0; // workers inside run()
    std::exception_ptr error;

    void run() {
        for (;;) {
            const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= iterations) return;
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
    const std::size_t cores = std::max<std::size_t>(1, std::thread::hardware_concurrency());
    const std::size_t helpers = std::min(iterations - 1, cores - 1);
    for (std::size_t h = 0; h < helpers; ++h) {
        worker->execute([loop] {
            {
                // A helper that starts after the last iteration was taken leaves at once: the
                // body may be gone by then.
                std::lock_guard lock(loop->mutex);
                if (loop->next.load(std::memory_order_relaxed) >= loop->iterations) return;
                ++loop->helping;
            }
            loop->run();
            std::lock_guard lock(loop->mutex);
            if (--loop->helping == 0) loop->finished.notify_all();
        });
    }
    loop->run();
    std::exception_ptr error;
    {
        std::unique_lock lock(loop->mutex);
        loop->finished.wait(lock, [&] { return loop->helping == 0; });
        // The error leaves the loop here: a helper that lets go of the loop last must not be the
        // one that frees the error while the caller handles it.
        error = std::move(loop->error);
        loop->error = nullptr;
    }
    if (error) std::rethrow_exception(error);
}

} // namespace platform
