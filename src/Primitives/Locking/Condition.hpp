#pragma once

#include "Primitives/Locking/Mutex.hpp"
#include "Primitives/Locking/TimeDuration.hpp"

#include <pthread.h>

#include <memory>

namespace primitives {

/// A platform condition variable. Every wait requires the caller to hold the (non-recursive)
/// `Mutex` it passes; waiting with a mutex that is free, or recursive, stops the program.
/// Timed waits run against the wall clock.
class Condition {
public:
    Condition();
    ~Condition();
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    /// Wakes at most one waiting thread.
    void signal();
    /// Wakes every waiting thread.
    void broadcast();

    /// One platform wait; returns after any wake-up, also one that no signal caused.
    void wait(Mutex& mutex);

    /// Returns once `predicate` gives true; it is evaluated only with the mutex held.
    template <class Predicate>
    void waitUntil(Mutex& mutex, Predicate&& predicate) {
        checkMutex(mutex);
        while (!predicate()) {
            platformWait(mutex);
        }
    }

    /// Returns once `predicate` gives false; it is evaluated only with the mutex held.
    template <class Predicate>
    void waitWhile(Mutex& mutex, Predicate&& predicate) {
        checkMutex(mutex);
        while (predicate()) {
            platformWait(mutex);
        }
    }

    /// One timed wait: true when woken before the deadline (also without a signal), false when
    /// the deadline passed. A negative or not-a-number duration stops the program.
    bool wait(Mutex& mutex, TimeDuration timeout);

private:
    static void checkMutex(Mutex& mutex);
    void platformWait(Mutex& mutex);

    std::unique_ptr<pthread_cond_t> condition_;
    std::unique_ptr<pthread_condattr_t> conditionAttr_;
};

} // namespace primitives
