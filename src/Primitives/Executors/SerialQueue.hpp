#pragma once

#include "Primitives/Threads/ThreadPool.hpp"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace primitives {

class SingleThread;

/// A labelled serial executor, the one behind every module's queue-guarded boxes and actors.
///
/// Blocks given to `sync` and `async` run one at a time, in the order in which they were given.
/// `sync` runs its block on the calling thread and returns the block's result once it has run;
/// `async` queues the block for the queue's own worker thread (named after the label, started
/// with the first `async`) and returns at once. A block given to `async` must not throw.
///
/// A block must not call `sync` on the queue it runs on: on a serial dispatch queue that would
/// never start; here it stops the program with a message instead of hanging. On destruction the
/// queued `async` blocks run first; nobody may give the queue blocks while it is destroyed.
class SerialQueue {
public:
    explicit SerialQueue(std::string label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& label() const noexcept { return label_; }

    /// Runs `block` on the calling thread in its turn and gives back its result; the turn passes
    /// on also when the block throws, and the exception reaches the caller.
    template <class Block>
    decltype(auto) sync(Block&& block) const {
        Turn turn(*this);
        return std::forward<Block>(block)();
    }

    /// Queues `block` to run on the queue's worker thread in its turn.
    void async(ThreadPool::Block block) const;

    /// True while the calling thread runs a block of this queue.
    bool isRunningOnCallingThread() const noexcept {
        return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }

    /// Stops the program unless the calling thread runs a block of this queue; `what` names the
    /// access in the message.
    void checkRunningOnCallingThread(const char* what) const;

private:
    /// A thread waiting for its ticket, on its own stack: the thread that passes the turn on wakes
    /// only the one whose ticket comes up, not every waiting thread.
    struct Waiter {
        std::uint64_t ticket;
        std::condition_variable turnCame;
        Waiter* next = nullptr;
    };

    /// Holds the queue for one block: waits for its ticket to come up, passes the turn on when
    /// it goes away.
    class Turn {
    public:
        /// A turn for the calling thread, which takes its place in the order now; stops the
        /// program when that thread is running a block of this queue.
        explicit Turn(const SerialQueue& queue);
        /// The turn of a block that took its place when it was queued.
        Turn(const SerialQueue& queue, std::uint64_t ticket);
        ~Turn();
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

    private:
        void waitFor(std::unique_lock<std::mutex>& hold, std::uint64_t ticket);

        const SerialQueue& queue_;
    };

    std::string label_;
    mutable std::mutex mutex_;
    mutable std::uint64_t nextTicket_ = 0;
    mutable std::uint64_t servedTicket_ = 0;
    mutable Waiter* waiting_ = nullptr; // every thread waiting for its turn, in no particular order
    mutable std::atomic<std::thread::id> owner_{};
    mutable std::unique_ptr<SingleThread> worker_; // last: drained before the members above go
};

} // namespace primitives
