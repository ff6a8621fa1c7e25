#pragma once

#include "Primitives/Executors/SerialQueue.hpp"

#include <memory>
#include <utility>

namespace primitives {

/// The in-place change of a queue-guarded box: a read into a temporary, the mutation outside
/// the queue and a write of the temporary, which happens also when the mutation throws. Two
/// concurrent modifications of one box are not serialised as a whole. For every box type that
/// offers `wrappedValue()` and `setWrappedValue(value)`.
template <typename Box, typename Mutation>
void modifyBox(Box& box, Mutation&& mutation) {
    auto temporary = box.wrappedValue();
    try {
        std::forward<Mutation>(mutation)(temporary);
    } catch (...) {
        box.setWrappedValue(std::move(temporary));
        throw;
    }
    box.setWrappedValue(std::move(temporary));
}

/// A value whose every read and write is one synchronous pass through a serial queue, holding a
/// share of that queue: the base of the numerical methods' `Synchronized` and `SyncedProperty`
/// boxes, which differ only in where their queue comes from. The boxes of the other modules'
/// classes, made by the thousand, are `ModuleQueueBox`es, which refer to their module's queue
/// instead of holding it.
template <typename T>
class QueueBox {
public:
    /// Stores the value without going through the queue.
    QueueBox(T value, std::shared_ptr<const SerialQueue> queue)
        : syncQueue_(std::move(queue)), value_(std::move(value)) {}

    /// A copy of the value, taken on the queue.
    T wrappedValue() const {
        return syncQueue_->sync([this] { return value_; });
    }

    /// Stores the value on the queue; returns once it is stored.
    void setWrappedValue(T newValue) {
        syncQueue_->sync([this, &newValue] { value_ = std::move(newValue); });
    }

    /// The value itself, for a block already running on the box's queue that reads or writes
    /// several boxes of that queue in one turn (a nested `sync` would stop the program); stops
    /// the program when the calling thread runs no block of the box's queue.
    T& valueOnQueue() {
        syncQueue_->checkRunningOnCallingThread("QueueBox.valueOnQueue()");
        return value_;
    }
    const T& valueOnQueue() const {
        syncQueue_->checkRunningOnCallingThread("QueueBox.valueOnQueue()");
        return value_;
    }

    /// Modify in place (`modifyBox`).
    template <typename Mutation>
    void modify(Mutation&& mutation) {
        modifyBox(*this, std::forward<Mutation>(mutation));
    }

    const std::shared_ptr<const SerialQueue>& syncQueue() const noexcept { return syncQueue_; }

private:
    std::shared_ptr<const SerialQueue> syncQueue_;
    T value_;
};

} // namespace primitives
