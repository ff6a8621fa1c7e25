#pragma once

#include "Primitives/Locking/Condition.hpp"
#include "Primitives/Locking/Mutex.hpp"

#include <cstdint>

namespace primitives {

/// A one-shot count-down: once at zero it stays open.
class Latch {
public:
    /// A count below 1 stops the program.
    explicit Latch(std::int64_t count);
    Latch(const Latch&) = delete;
    Latch& operator=(const Latch&) = delete;

    /// Decreases the count by one unless it is already zero.
    void countDown();
    /// Decreases the count by one unless it is already zero, then waits until it is zero.
    void countDownAndWait();
    /// Waits until the count is zero.
    void wait();

private:
    /// With the mutex held: counts down; true when the latch was still closed.
    bool decrement();

    Condition condition_;
    Mutex mutex_;
    std::int64_t blockedThreadsCount_;
};

} // namespace primitives
