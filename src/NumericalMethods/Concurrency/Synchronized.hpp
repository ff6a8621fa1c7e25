#pragma once

#include <memory>
#include <utility>

#include "NumericalMethods/Concurrency/SerialQueue.hpp"
#include "Primitives/Executors/QueueBox.hpp"

namespace numericalmethods {

namespace detail {

/// The one queue of every `Synchronized` box, created on first use.
const std::shared_ptr<const SerialQueue>& sharedSynchronizedQueue();

} // namespace detail

/// A property box whose value is read and written on the numerics module's one shared
/// serial queue ("NumericalMethods.synchronized.queue"). Objects keep such a property
/// in a member named after it with a leading underscore and reach it only through the box.
template <typename T>
class Synchronized : public primitives::QueueBox<T> {
public:
    explicit Synchronized(T wrappedValue)
        : primitives::QueueBox<T>(std::move(wrappedValue), detail::sharedSynchronizedQueue()) {}
    Synchronized(T wrappedValue, std::shared_ptr<const SerialQueue> syncQueue)
        : primitives::QueueBox<T>(std::move(wrappedValue), std::move(syncQueue)) {}

    /// A copy holds a copy of the value and uses the same queue.
    Synchronized(const Synchronized& other)
        : primitives::QueueBox<T>(other.wrappedValue(), other.syncQueue()) {}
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
