#pragma once

#include "Primitives/Locking/Condition.hpp"
#include "Primitives/Locking/Mutex.hpp"

#include <cstdint>

namespace primitives {

/// A fixed number of arrivals meet: the last arrival of a cycle releases every waiter of that
/// cycle, and the barrier starts the next cycle. It counts arrivals, not threads.
class Barrier {
public:
    /// A count below 1 stops the program.
    explicit Barrier(std::int64_t count);
    Barrier(const Barrier&) = delete;
    Barrier& operator=(const Barrier&) = delete;

    /// Counts one arrival without waiting.
    void arrive();
    /// Counts one arrival and waits until the cycle it joined is complete.
    void arriveAndWait();

private:
    /// Counts one arrival with the mutex held; true when it completed the cycle.
    bool countArrival();

    Condition condition_;
    Mutex mutex_;
    std::int64_t blockedThreadsCount_ = 0;
    std::int64_t threadCount_;
    // Completed cycles: a waiter returns once this has moved past the cycle it joined, even if
    // arrivals of the next cycle have already raised the count again.
    std::uint64_t cycle_ = 0;
};

} // namespace primitives
