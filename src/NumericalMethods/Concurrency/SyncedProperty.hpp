#pragma once

#include <memory>
#include <utility>

#include "NumericalMethods/Concurrency/Synchronized.hpp"

namespace numericalmethods {

/// The same box as `Synchronized`, except that each box creates a serial queue of its
/// own, labelled "NumericsSyncQueue".
template <typename T>
class SyncedProperty : public primitives::QueueBox<T> {
public:
    explicit SyncedProperty(T wrappedValue)
        : primitives::QueueBox<T>(std::move(wrappedValue), makeQueue()) {}
    SyncedProperty(T wrappedValue, std::shared_ptr<const SerialQueue> syncQueue)
        : primitives::QueueBox<T>(std::move(wrappedValue), std::move(syncQueue)) {}

    /// A copy is a new box: a copy of the value on a queue of its own.
    SyncedProperty(const SyncedProperty& other)
        : primitives::QueueBox<T>(other.wrappedValue(), makeQueue()) {}
    SyncedProperty& operator=(const SyncedProperty& other) {
        if (this != &other) this->setWrappedValue(other.wrappedValue());
        return *this;
    }
    SyncedProperty& operator=(T newValue) {
        this->setWrappedValue(std::move(newValue));
        return *this;
    }

private:
    static std::shared_ptr<const SerialQueue> makeQueue() {
        return std::make_shared<const SerialQueue>("NumericsSyncQueue");
    }
};

} // namespace numericalmethods
