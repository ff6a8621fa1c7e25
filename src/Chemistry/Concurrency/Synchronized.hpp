#pragma once

#include <concepts>
#include <memory>
#include <mutex>
#include <utility>

#include "Primitives/Executors/ModuleQueueBox.hpp"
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

/// A property box of the chemistry model, Primitives' module box on the module's queue: every
/// read and write of the value is one synchronous pass through that one serial queue, so all box
/// accesses of the model are serialised with each other. A read-modify-write (`modify`) is two
/// passes, not one step.
template <typename T> using Synchronized = primitives::ModuleQueueBox<T, &detail::sharedSynchronizedQueue>;

/// Classes that copy themselves: a default instance, copying another instance's properties in,
/// and an independent new instance made from those two steps.
template <typename T>
concept Copy = primitives::CopyInterface<T>;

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
