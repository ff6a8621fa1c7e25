#pragma once

// A worker executor of real threads for tests of code that runs work side by side (under the
// thread sanitizer too): a few threads take the blocks in the order they were queued. Blocks
// still queued when the executor goes are run before its threads end. Beside it, a main queue
// whose main thread is the one that made it: its blocks run when that thread drains it (a test's
// stand-in for the event loop, in a wait that keeps the main thread answering).

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Concurrency/Executor.hpp"

namespace testsupport {

class ThreadExecutor : public platform::Executor {
public:
    explicit ThreadExecutor(std::size_t threads) {
        for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
    }
    ~ThreadExecutor() override { end(); }
    /// Runs what is queued, then ends the threads, as the executor's end does: for an owner that
    /// ends the threads while others still hold the executor. Never from one of its own threads.
    void end() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        ready_.notify_all();
        for (auto& thread : threads_) thread.join();
        threads_.clear();
    }
    void execute(Block block) override {
        {
            std::lock_guard lock(mutex_);
            blocks_.push_back(std::move(block));
        }
        ready_.notify_one();
    }

private:
    void work() {
        for (;;) {
            Block block;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return closed_ || !blocks_.empty(); });
                if (blocks_.empty()) return;
                block = std::move(blocks_.front());
                blocks_.pop_front();
            }
            block();
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Block> blocks_;
    bool closed_ = false;
    std::vector<std::thread> threads_;
};

class ThreadMainQueue : public platform::MainQueue {
public:
    void execute(Block block) override {
        const std::lock_guard lock(mutex_);
        blocks_.push_back(std::move(block));
    }
    /// Without a clock of its own: a delayed block runs at the next drain.
    void executeAfter(double, Block block) override { execute(std::move(block)); }
    double now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    bool isMainThread() const override { return std::this_thread::get_id() == main_; }
    /// Runs the blocks queued until now.
    void drain() {
        std::deque<Block> blocks;
        {
            const std::lock_guard lock(mutex_);
            blocks.swap(blocks_);
        }
        for (auto& block : blocks) block();
    }

private:
    std::mutex mutex_;
    std::deque<Block> blocks_;
    std::thread::id main_ = std::this_thread::get_id();
};

} // namespace testsupport
