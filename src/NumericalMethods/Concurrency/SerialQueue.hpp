#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace numericalmethods {

/// A serial executor: `sync` runs one block at a time, on the calling thread, and
/// returns when the block has finished. Blocks dispatched from several threads never
/// overlap. A block must not dispatch onto the queue it runs on: that would never
/// start on a serial dispatch queue, and here it stops the program with a message
/// instead of hanging.
class SerialQueue {
public:
    explicit SerialQueue(std::string label) : label_(std::move(label)) {}

    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& label() const noexcept { return label_; }

    template <typename Block>
    decltype(auto) sync(Block&& block) const {
        checkNotNested();
        std::lock_guard guard(mutex_);
        Owner owner(owner_);
        return std::forward<Block>(block)();
    }

private:
    struct Owner {
        explicit Owner(std::atomic<std::thread::id>& owner) : owner(owner) {
            owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
        }
        ~Owner() { owner.store(std::thread::id(), std::memory_order_relaxed); }
        Owner(const Owner&) = delete;
        Owner& operator=(const Owner&) = delete;
        std::atomic<std::thread::id>& owner;
    };

    void checkNotNested() const;

    std::string label_;
    mutable std::mutex mutex_;
    mutable std::atomic<std::thread::id> owner_{};
};

} // namespace numericalmethods
