#pragma once

#include <memory>
#include <mutex>
#include <type_traits>

namespace primitives {

/// A small unfair lock, not recursive. Only the holder releases it, and it must be free when it
/// is destroyed.
class DarwinLock {
public:
    DarwinLock() = default;
    DarwinLock(const DarwinLock&) = delete;
    DarwinLock& operator=(const DarwinLock&) = delete;

    void lock() { unfairLock_.lock(); }
    void unlock() { unfairLock_.unlock(); }

    /// Runs `body` with the lock held and gives back its result. When the body throws, the lock
    /// is released before the exception reaches the caller.
    template <class F>
    std::invoke_result_t<F&> withLock(F&& body) {
        std::lock_guard guard(unfairLock_);
        return body();
    }

private:
    std::mutex unfairLock_;
};

/// A value handle on a `DarwinLock`: copies share the same lock, so a `Lock` can be stored in
/// several places and still guard one thing.
class Lock {
public:
    Lock() : lock_(std::make_shared<DarwinLock>()) {}

    void lock() const { lock_->lock(); }
    void unlock() const { lock_->unlock(); }

    template <class F>
    std::invoke_result_t<F&> withLock(F&& body) const {
        return lock_->withLock(std::forward<F>(body));
    }

private:
    std::shared_ptr<DarwinLock> lock_;
};

} // namespace primitives
