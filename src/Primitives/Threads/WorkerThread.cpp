#include "Primitives/Threads/WorkerThread.hpp"

namespace primitives {

WorkerThread::WorkerThread(std::string name) : Thread(name), threadName_(std::move(name)) {}

WorkerThread::~WorkerThread() {
    join();
}

void WorkerThread::main() {
    if (!isCancelled()) {
        for (;;) {
            while (std::optional<Block> block = queue_.receive()) {
                isBusy_.store(true, std::memory_order_release);
                (*block)();
                isBusy_.store(false, std::memory_order_release);
            }
            isBusy_.store(false, std::memory_order_release);
            if (isCancelled()) {
                break;
            }
        }
    }
    latch_.countDownAndWait();
}

void WorkerThread::cancel() {
    // The flag goes first: once the run loop finds the channel closed and drained it must see
    // the flag, or it would keep polling the closed channel.
    Thread::cancel();
    queue_.close();
    clearPending();
}

void WorkerThread::clearPending() {
    queue_.clear();
}

} // namespace primitives
