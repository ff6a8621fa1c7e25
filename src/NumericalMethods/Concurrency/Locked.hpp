#pragma once

#include <type_traits>
#include <utility>

#include "NumericalMethods/Concurrency/Lock.hpp"

namespace numericalmethods {

/// A value guarded by a spin `Lock`. The box is a single object: it can be neither
/// copied nor moved, so that every user of it sees the one value.
template <typename T>
class Locked {
public:
    explicit Locked(T value) : value_(std::move(value)) {}
    template <typename... Args>
    explicit Locked(std::in_place_t, Args&&... args) : value_(std::forward<Args>(args)...) {}

    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

    /// A copy of the value taken under the lock.
    T wrappedValue() const {
        Guard guard(lock_);
        return value_;
    }

    /// Runs `operation` with in-place access to the value while holding the lock and
    /// returns its result. An exception leaves the lock free and passes out unchanged.
    /// The operation must not use this box again (the lock is not re-entrant).
    template <typename Operation>
    decltype(auto) withLock(Operation&& operation) {
        Guard guard(lock_);
        return std::forward<Operation>(operation)(value_);
    }

    template <typename Operation>
    decltype(auto) withLock(Operation&& operation) const {
        Guard guard(lock_);
        return std::forward<Operation>(operation)(std::as_const(value_));
    }

private:
    struct Guard {
        explicit Guard(const Lock& lock) : lock(lock) { lock.acquire(); }
        ~Guard() { lock.release(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        const Lock& lock;
    };

    const Lock lock_;
    T value_;
};

} // namespace numericalmethods
