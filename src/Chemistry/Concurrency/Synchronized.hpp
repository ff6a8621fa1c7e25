#pragma once

#include <concepts>
#include <memory>
#include <mutex>
#include <utility>

#include "Primitives/Executors/QueueBox.hpp"
#include "Primitives/Executors/SerialQueue.hpp"

namespace chemistry {

namespace detail {
/// The one serial queue of every chemistry box ("Chemistry.synchronized.queue"), made on first use
/// and never released, so that boxes may refer to it without owning a share of it.
inline const std::shared_ptr<const primitives::SerialQueue>& sharedSynchronizedQueue() {
    // deliberately leaked: boxes of objects released while the process exits still reach it
    static const auto* const queue = new std::shared_ptr<const primitives::SerialQueue>(
        std::make_shared<const primitives::SerialQueue>("Chemistry.synchronized.queue"));
    return *queue;
}
} // namespace detail

/// A property box of the chemistry model: every read and write of the value is one synchronous
/// pass through the box's serial queue (the module's single queue unless one is given), so all
/// box accesses of the model are serialised with each other. A read-modify-write (`modify`) is
/// two passes, not one step.
///
/// A box on the module queue keeps no reference to it (the queue lives as long as the process,
/// and is made on the first access), so such a box costs its value and one null pointer:
/// making and releasing the many boxes of the model's objects touches no shared state.
template <typename T>
class Synchronized {
public:
    explicit Synchronized(T wrappedValue) : value_(std::move(wrappedValue)) {}
    /// A box on its own queue, which it keeps alive.
    Synchronized(T wrappedValue, std::shared_ptr<const primitives::SerialQueue> syncQueue)
        : ownQueue_(new std::shared_ptr<const primitives::SerialQueue>(std::move(syncQueue))),
          value_(std::move(wrappedValue)) {}
    ~Synchronized() { delete ownQueue_; }

    // A box is a shared object: holders share it by pointer, never by copying the box.
    Synchronized(const Synchronized&) = delete;
    Synchronized& operator=(const Synchronized&) = delete;

    /// A copy of the value, taken on the queue.
    T wrappedValue() const {
        return queue().sync([this] { return value_; });
    }

    /// Stores the value on the queue; returns once it is stored.
    void setWrappedValue(T newValue) {
        queue().sync([this, &newValue] { value_ = std::move(newValue); });
    }

    /// A read into a temporary, the change outside the queue, and a write of the temporary,
    /// which happens also when the change throws.
    template <typename Mutation>
    void modify(Mutation&& mutation) {
        primitives::modifyBox(*this, std::forward<Mutation>(mutation));
    }

    const std::shared_ptr<const primitives::SerialQueue>& syncQueue() const {
        return ownQueue_ ? *ownQueue_ : detail::sharedSynchronizedQueue();
    }

    /// The value itself, for a block already running on the box's queue that reads several boxes
    /// of one object in one pass.
    const T& valueOnQueue() const noexcept { return value_; }

private:
    const primitives::SerialQueue& queue() const { return *syncQueue(); }

    const std::shared_ptr<const primitives::SerialQueue>* ownQueue_ = nullptr; // none: the module's
    T value_;
};

/// Classes that copy themselves: a default instance, copying another instance's properties in,
/// and an independent new instance made from those two steps.
template <typename T>
concept Copy = std::default_initializable<T> && requires(T& target, const T& source) {
    target.copy(source);
    { source.copy() } -> std::convertible_to<std::shared_ptr<T>>;
};

/// The one rule by which every adopter makes its copy: `init()` then `copy(from:)`.
template <Copy T>
std::shared_ptr<T> makeCopy(const T& source) {
    auto result = std::make_shared<T>();
    result->copy(source);
    return result;
}

namespace detail {
/// The process-wide lock of the chemistry model's module-wide values.
std::recursive_mutex& globalLock();
} // namespace detail

/// A module-wide value behind the one global lock: each access copies the whole value in or out,
/// and `modify` holds the lock across the read and the write of a change.
template <typename T>
class GlobalLockBox {
public:
    explicit GlobalLockBox(T value = T{}) : value_(std::move(value)) {}
    GlobalLockBox(const GlobalLockBox&) = delete;
    GlobalLockBox& operator=(const GlobalLockBox&) = delete;

    T get() const {
        std::lock_guard guard(detail::globalLock());
        return value_;
    }
    void set(T value) {
        {
            std::lock_guard guard(detail::globalLock());
            std::swap(value_, value);
        }
        // the old value is released outside the lock
    }
    template <typename F>
    decltype(auto) modify(F&& change) {
        std::lock_guard guard(detail::globalLock());
        return std::forward<F>(change)(value_);
    }

private:
    T value_;
};

} // namespace chemistry
