#pragma once

#include <memory>
#include <utility>

#include "NumericalMethods/Concurrency/SerialQueue.hpp"

namespace numericalmethods {

namespace detail {

/// A value whose every read and write runs on a serial queue.
template <typename T>
class QueueBox {
public:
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

    /// Modify in place: a read into a temporary, the mutation outside the queue and a
    /// write of the temporary, which happens also when the mutation throws. Two
    /// concurrent modifications of one box are not serialised as a whole.
    template <typename Mutation>
    void modify(Mutation&& mutation) {
        T temporary = wrappedValue();
        try {
            std::forward<Mutation>(mutation)(temporary);
        } catch (...) {
            setWrappedValue(std::move(temporary));
            throw;
        }
        setWrappedValue(std::move(temporary));
    }

    const std::shared_ptr<const SerialQueue>& syncQueue() const noexcept { return syncQueue_; }

private:
    std::shared_ptr<const SerialQueue> syncQueue_;
    T value_;
};

/// The one queue of every `Synchronized` box, created on first use.
const std::shared_ptr<const SerialQueue>& sharedSynchronizedQueue();

} // namespace detail

/// A property box whose value is read and written on the numerics module's one shared
/// serial queue ("NumericalMethods.synchronized.queue"). Objects keep such a property
/// in a member named after it with a leading underscore and reach it only through the box.
template <typename T>
class Synchronized : public detail::QueueBox<T> {
public:
    explicit Synchronized(T wrappedValue)
        : detail::QueueBox<T>(std::move(wrappedValue), detail::sharedSynchronizedQueue()) {}
    Synchronized(T wrappedValue, std::shared_ptr<const SerialQueue> syncQueue)
        : detail::QueueBox<T>(std::move(wrappedValue), std::move(syncQueue)) {}

    /// A copy holds a copy of the value and uses the same queue.
    Synchronized(const Synchronized& other)
        : detail::QueueBox<T>(other.wrappedValue(), other.syncQueue()) {}
    Synchronized& operator=(const Synchronized& other) {
        if (this != &other) this->setWrappedValue(other.wrappedValue());
        return *this;
    }
    Synchronized& operator=(T newValue) {
        this->setWrappedValue(std::move(newValue));
        return *this;
    }
};

} // namespace numericalmethods
