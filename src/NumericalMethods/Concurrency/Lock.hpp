#pragma once

#include <memory>

#include "Primitives/Locking/SpinLock.hpp"

namespace numericalmethods {

/// The numerics module's view of the platform thread class.
struct Thread {
    /// Gives up the processor for the shortest possible time (a sleep of 1e-19 s,
    /// which in effect is a yield). Used between the attempts of a contended `Lock`.
    static void yield();
};

/// A spin lock over an atomic boolean, meant for very short critical sections.
/// The cell is shared: every copy of a `Lock` locks the same cell. The lock is not
/// re-entrant and records no owner.
class Lock {
public:
    Lock() : lock_(std::make_shared<primitives::SpinLock>()) {}

    /// Spins (yielding between attempts) until the caller holds the lock.
    void acquire() const {
        while (!lock_->tryLock()) {
            Thread::yield();
        }
    }

    /// Frees the lock, whoever holds it.
    void release() const { lock_->unlock(); }

    /// True while nobody holds the lock (a snapshot, for diagnostics and tests).
    bool isFree() const { return lock_->isFree(); }

private:
    std::shared_ptr<primitives::SpinLock> lock_;
};

} // namespace numericalmethods
