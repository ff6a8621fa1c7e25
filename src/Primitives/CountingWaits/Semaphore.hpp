#pragma once

#include "Primitives/Locking/Condition.hpp"
#include "Primitives/Locking/Mutex.hpp"

#include <atomic>
#include <cstdint>
#include <memory>

namespace primitives {

/// A one-shot count-down like `Latch`, as a value: copies share the counter, mutex and condition.
class Semaphore {
public:
    /// A negative count stops the program; a count of 0 gives an open semaphore.
    explicit Semaphore(std::int64_t count);

    /// Decreases the count by one unless it is already zero.
    void signal() const;
    /// Waits until the count is zero.
    void wait() const;

private:
    struct State {
        explicit State(std::int64_t count) : index(count) {}
        std::atomic<std::int64_t> index;
        Mutex mutex;
        Condition condition;
    };
    std::shared_ptr<State> state_;
};

} // namespace primitives
