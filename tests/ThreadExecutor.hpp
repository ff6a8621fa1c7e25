#pragma once

// A worker executor of real threads for tests of code that runs work side by side (under the
// thread sanitizer too): a few threads take the blocks in the order they were queued. Blocks
// still queued when the executor goes are run before its threads end.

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
    ~ThreadExecutor() override {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        ready_.notify_all();
        for (auto& thread : threads_) thread.join();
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

} // namespace testsupport
