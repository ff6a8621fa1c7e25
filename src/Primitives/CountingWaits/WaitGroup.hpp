#pragma once

#include "Primitives/Locking/Condition.hpp"
#include "Primitives/Locking/Mutex.hpp"

#include <cstdint>

namespace primitives {

/// A count of outstanding work items; waiters wait until it is back at zero.
class WaitGroup {
public:
    WaitGroup() = default;
    WaitGroup(const WaitGroup&) = delete;
    WaitGroup& operator=(const WaitGroup&) = delete;

    /// One more outstanding item.
    void add();
    /// One item less, unless none is outstanding.
    void done();
    /// Waits until no item is outstanding.
    void wait();

private:
    std::int64_t index_ = 0;
    Mutex mutex_;
    Condition condition_;
};

} // namespace primitives
