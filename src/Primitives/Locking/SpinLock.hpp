#pragma once

#include <atomic>
#include <mutex>
#include <type_traits>

namespace primitives {

/// A spin lock over one atomic boolean, for very short critical sections. Each failed attempt
/// gives the processor away before the next. Not re-entrant; it records no owner, so `unlock`
/// frees it whoever calls it. Satisfies BasicLockable.
class SpinLock {
public:
    SpinLock() = default;
    SpinLock(const SpinLock&) = delete;
    SpinLock& operator=(const SpinLock&) = delete;

    void lock() noexcept;
    void unlock() noexcept { isFree_.store(true, std::memory_order_release); }
    /// True when the lock was free and the caller now holds it.
    bool tryLock() noexcept {
        bool expected = true;
        return isFree_.compare_exchange_strong(expected, false, std::memory_order_acq_rel);
    }
    /// True while nobody holds the lock (a snapshot, for diagnostics and tests).
    bool isFree() const noexcept { return isFree_.load(std::memory_order_acquire); }

    /// Runs `body` with the lock held and gives back its result; the lock is released also
    /// when the body throws.
    template <class F>
    std::invoke_result_t<F&> withLock(F&& body) {
        std::lock_guard guard(*this);
        return body();
    }

private:
    std::atomic<bool> isFree_{true};
};

} // namespace primitives
