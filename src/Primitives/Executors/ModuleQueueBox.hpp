#pragma once

// The property box of a module's classes on the module's one shared serial queue, and the
// copy interface of those classes; the modules name them `Synchronized` and `Copy`.

#include <concepts>
#include <memory>
#include <utility>

#include "Primitives/Executors/QueueBox.hpp"
#include "Primitives/Executors/SerialQueue.hpp"

namespace primitives {

/// A property box on the queue that `moduleQueue` gives (or on a queue of the caller's choice):
/// every read and write of the value is one synchronous pass through that queue. A box belongs
/// to the object whose property it guards: copies copy values, never boxes.
///
/// A box on the module's queue keeps no share of it, so making and releasing the many boxes of
/// a module's objects touches no shared state; `moduleQueue` must therefore give a queue that
/// lives as long as the process (made on first use and never released). A box on a queue of the
/// caller's choice keeps that queue alive.
template <typename T, const std::shared_ptr<const SerialQueue>& (*moduleQueue)()>
class ModuleQueueBox {
public:
    explicit ModuleQueueBox(T wrappedValue) : value_(std::move(wrappedValue)) {}
    ModuleQueueBox(T wrappedValue, std::shared_ptr<const SerialQueue> queue)
        : ownQueue_(std::make_unique<const std::shared_ptr<const SerialQueue>>(std::move(queue))),
          value_(std::move(wrappedValue)) {}

    ModuleQueueBox(const ModuleQueueBox&) = delete;
    ModuleQueueBox& operator=(const ModuleQueueBox&) = delete;

    /// A copy of the value, taken on the queue.
    T wrappedValue() const {
        return queue().sync([this] { return value_; });
    }

    /// Stores the value on the queue; returns once it is stored.
    void setWrappedValue(T newValue) {
        queue().sync([this, &newValue] { value_ = std::move(newValue); });
    }

    /// Modify in place (`modifyBox`): two passes, not one step.
    template <typename Mutation>
    void modify(Mutation&& mutation) {
        modifyBox(*this, std::forward<Mutation>(mutation));
    }

    /// The value itself, for a block already running on the box's queue that reads or writes
    /// several boxes of that queue in one turn (a nested `sync` would stop the program); stops
    /// the program when the calling thread runs no block of the box's queue.
    const T& valueOnQueue() const {
        queue().checkRunningOnCallingThread("ModuleQueueBox.valueOnQueue()");
        return value_;
    }
    T& valueOnQueue() {
        queue().checkRunningOnCallingThread("ModuleQueueBox.valueOnQueue()");
        return value_;
    }

    const std::shared_ptr<const SerialQueue>& syncQueue() const {
        return ownQueue_ ? *ownQueue_ : moduleQueue();
    }

private:
    const SerialQueue& queue() const { return *syncQueue(); }

    std::unique_ptr<const std::shared_ptr<const SerialQueue>> ownQueue_; // none: the module's
    T value_;
};

/// A default instance, copying every stored value of another instance in (`copy(other)`) and a
/// new instance holding the receiver's values.
template <typename T>
concept CopyInterface = std::default_initializable<T> && requires(T& target, const T& source) {
    target.copy(source);
    { source.copy() } -> std::convertible_to<std::shared_ptr<T>>;
};

} // namespace primitives
