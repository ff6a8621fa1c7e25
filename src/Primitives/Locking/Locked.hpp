#pragma once

#include "Primitives/Locking/Lock.hpp"
#include "Primitives/Locking/SpinLock.hpp"

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

namespace primitives {

/// A value of type T that several threads read and write, guarded by its own lock.
///
/// The value can only be reached with the lock held: reads hand out copies, writes store
/// copies, and in-place access exists only inside the body of `withLock`. The lock is a leaf
/// lock and not recursive: a body of `withLock` must not touch the same box.
///
/// The box is an object, not a handle: share it by sharing the object (e.g. a `shared_ptr`).
/// `LockType` is the lock that guards it: the unfair `DarwinLock`, or a `SpinLock` for boxes
/// whose critical sections are a few instructions long.
template <class T, class LockType = DarwinLock>
class Locked {
public:
    Locked()
        requires std::default_initializable<T>
    = default;
    explicit Locked(T wrappedValue) : innerValue_(std::move(wrappedValue)) {}
    template <class... Args>
    explicit Locked(std::in_place_t, Args&&... args) : innerValue_(std::forward<Args>(args)...) {}

    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

    /// Runs `body` with exclusive, mutable access to the value while the lock is held and gives
    /// back the body's result. When the body throws, the lock is released first and the
    /// value stays as the body left it.
    template <class F>
    std::invoke_result_t<F&, T&> withLock(F&& body) {
        using Result = std::invoke_result_t<F&, T&>;
        static_assert(!std::is_reference_v<Result>, "a reference into the box must not outlive the lock");
        return lock_.withLock([&]() -> Result { return std::invoke(body, innerValue_); });
    }

    /// Read-only access with the lock held.
    template <class F>
    std::invoke_result_t<F&, const T&> withLock(F&& body) const {
        using Result = std::invoke_result_t<F&, const T&>;
        static_assert(!std::is_reference_v<Result>, "a reference into the box must not outlive the lock");
        return lock_.withLock([&]() -> Result { return std::invoke(body, std::as_const(innerValue_)); });
    }

    /// A copy of the value, taken under the lock.
    T wrappedValue() const {
        return withLock([](const T& value) { return value; });
    }

    /// Replaces the value under the lock. The old value is destroyed after the lock is released,
    /// so a large value does not prolong the hold.
    void setWrappedValue(T value) {
        withLock([&](T& inner) {
            using std::swap;
            swap(inner, value);
        });
    }

    /// Reads, changes and writes back the value as one critical section: `change` gets the value
    /// in place with the lock held for the whole call, so no concurrent change is lost in
    /// between. Gives back the result of `change`. Like `withLock`, `change` must not touch the
    /// same box; when it throws, the value stays as `change` left it.
    template <class F>
    std::invoke_result_t<F&, T&> modify(F&& change) {
        return withLock(std::forward<F>(change));
    }

    /// Applies `change` to a copy of the value and stores the changed copy, also when `change`
    /// throws (the exception then passes on). The lock is not held while `change` runs, so it may
    /// read the box itself; the update is therefore not one critical section (use `modify`), and
    /// a change made meanwhile by another thread is overwritten.
    template <class F>
    void modifyWrappedValue(F&& change) {
        T value = wrappedValue();
        StoreOnExit store{*this, value};
        std::invoke(change, value);
    }

    /// A copy of a member of the value. `keyPath` is a pointer to a data member or a callable
    /// that projects the (const) value onto a member, possibly through a reference it holds.
    template <class KeyPath>
    auto member(KeyPath&& keyPath) const {
        return withLock([&](const T& value) {
            return std::decay_t<std::invoke_result_t<KeyPath&, const T&>>(std::invoke(keyPath, value));
        });
    }

    /// Stores a copy of a new member value under the lock. `keyPath` must give a writable member:
    /// a pointer to a data member, or a callable returning a reference into the value (or into
    /// an object the value refers to).
    template <class KeyPath, class U>
    void setMember(KeyPath&& keyPath, U&& newValue) {
        withLock([&](T& value) { std::invoke(keyPath, value) = std::forward<U>(newValue); });
    }

    /// Applies `change` to a copy of a member and stores it back, also when `change` throws.
    template <class KeyPath, class F>
    void modifyMember(KeyPath&& keyPath, F&& change) {
        using Member = decltype(member(keyPath));
        Member memberValue = member(keyPath);
        struct StoreMemberOnExit {
            Locked& box;
            KeyPath& keyPath;
            Member& value;
            ~StoreMemberOnExit() { box.setMember(keyPath, std::move(value)); }
        } store{*this, keyPath, memberValue};
        std::invoke(change, memberValue);
    }

private:
    struct StoreOnExit {
        Locked& box;
        T& value;
        ~StoreOnExit() { box.setWrappedValue(std::move(value)); }
    };

    mutable LockType lock_;
    T innerValue_{};
};

} // namespace primitives
