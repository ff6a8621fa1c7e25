#pragma once

#include <utility>

#include "Primitives/Locking/Locked.hpp"
#include "Primitives/Locking/SpinLock.hpp"

namespace numericalmethods {

/// A value guarded by a spin lock. The box is a single object: it can be neither
/// copied nor moved, so that every user of it sees the one value.
template <typename T>
class Locked : private primitives::Locked<T, primitives::SpinLock> {
    using Box = primitives::Locked<T, primitives::SpinLock>;

public:
    explicit Locked(T value) : Box(std::move(value)) {}
    template <typename... Args>
    explicit Locked(std::in_place_t, Args&&... args) : Box(std::in_place, std::forward<Args>(args)...) {}

    /// A copy of the value taken under the lock.
    using Box::wrappedValue;

    /// Runs `operation` with in-place access to the value while holding the lock and
    /// returns its result (not a reference into the box). An exception leaves the lock
    /// free and passes out unchanged. The operation must not use this box again (the
    /// lock is not re-entrant).
    using Box::withLock;

    /// Reads, changes and writes back the value with the lock held across the whole change
    /// (see `primitives::Locked::modify`), so concurrent changes are not lost.
    using Box::modify;
};

} // namespace numericalmethods
