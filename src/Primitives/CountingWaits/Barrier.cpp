/*
 * Counts arrivals under one mutex; the arrival that fills a cycle resets the count and wakes the
 * waiters.
 */
#include "Primitives/CountingWaits/Barrier.hpp"

#include "Platform/Foundation/Error.hpp"

#include <mutex>

namespace primitives {

Barrier::Barrier(std::int64_t count) : threadCount_(count) {
    if (count < 1) {
        platform::fatalError("Cannot initialize an instance of Barrier with count of 0");
    }
}

bool Barrier::countArrival() {
    blockedThreadsCount_ += 1;
    if (blockedThreadsCount_ != threadCount_) {
        return false;
    }
    // With a `threadCount_` of 3, the third arrival sets the count from 3 to 0 and `cycle_` from 0
    // to 1; both waiters had joined cycle 0, so their wait ends.
    blockedThreadsCount_ = 0;
    cycle_ += 1;
    condition_.broadcast();
    return true;
}

void Barrier::arrive() {
    std::lock_guard guard(mutex_);
    countArrival();
}

void Barrier::arriveAndWait() {
    std::lock_guard guard(mutex_);
    const std::uint64_t joined = cycle_;
    if (countArrival()) {
        return;
    }
    // Plain wait: the primitive's own wait, as its user asked; the program's workers use none.
    condition_.waitWhile(mutex_, [&] { return cycle_ == joined; });
}

} // namespace primitives
