#pragma once

#include <concepts>
#include <memory>
#include <utility>

#include "Primitives/Executors/QueueBox.hpp"
#include "Primitives/Executors/SerialQueue.hpp"

namespace instruments {

namespace detail {
/// The one serial queue of every box of the instrument module, made on first use and never
/// released; labelled "Instruments.synchronized.queue".
const std::shared_ptr<const primitives::SerialQueue>& sharedSynchronizedQueue();
} // namespace detail

/// A property box of the instrument classes: every read and write of the value is one synchronous
/// pass through the module's single serial queue. `modify` is two passes (read, write back, also
/// when the change throws), so a concurrent write between them is overwritten.
template <typename T>
class Synchronized : public primitives::QueueBox<T> {
public:
    explicit Synchronized(T wrappedValue)
        : primitives::QueueBox<T>(std::move(wrappedValue), detail::sharedSynchronizedQueue()) {}
    Synchronized(T wrappedValue, std::shared_ptr<const primitives::SerialQueue> queue)
        : primitives::QueueBox<T>(std::move(wrappedValue), std::move(queue)) {}

    // A box belongs to the object whose property it guards: copies copy values, never boxes.
    Synchronized(const Synchronized&) = delete;
    Synchronized& operator=(const Synchronized&) = delete;
};

/// The module's copy interface for classes: a default instance, copying every stored value of
/// another instance in (`copy(other)`) and a new instance holding the receiver's values.
template <typename T>
concept Copy = std::default_initializable<T> && requires(T& target, const T& source) {
    target.copy(source);
    { source.copy() } -> std::convertible_to<std::shared_ptr<T>>;
};

} // namespace instruments
